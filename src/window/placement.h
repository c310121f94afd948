// Where the window lies on a screen: pure geometry, no widgets.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

inline constexpr int WINDOW_W = 520;
inline constexpr int WINDOW_H = 800;

// A screen in the desktop's coordinates: all of it, and the part that windows
// may use (less its taskbars and panels).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The primary screen or another, as the platform reports it.
ScreenArea screen_area(const QScreen& screen);
// A screen of `size` at the desktop's origin, with no taskbars or panels.
ScreenArea whole_screen(QSize size);

// Top-left corner, relative to the screen's own, that centres a 520x800
// window on a screen of `screen` size, truncated toward zero and not clamped.
QPoint centred_position(QSize screen);

// Where the window lies on `screen`: 520x800 at the centred position, moved
// only as far as it takes to lie inside the available area. Where that area
// is less than 800 high the window is as high as the area and at its top, so
// that the title bar and the footer stay on screen; the tile area gives up
// the height.
QRect window_geometry(const ScreenArea& screen);
