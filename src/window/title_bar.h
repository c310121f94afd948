// The window's own title bar: its title, the close button ("✕", named
// "Close" to assistive tools), and the drag that moves the borderless window.
#pragma once

class QWidget;

inline constexpr int TITLE_BAR_H = 36;

// The bar in `parent`, moving and closing `window`.
QWidget* build_title_bar(QWidget* window, QWidget* parent);
