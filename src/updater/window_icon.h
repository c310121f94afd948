// The program's window icon, which docks and task switchers show beside the
// desktop entry's name: the logo, square.
#pragma once

#include <QIcon>
#include <QImage>

// `logo` centred on a square, transparent canvas, as the packages' menu icon
// is; a null icon when there is no logo, which, like the window's logo, is
// not reported.
QIcon window_icon(const QImage& logo);
