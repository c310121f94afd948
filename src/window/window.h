// The updater's one window: borderless, 520x800, centred on the screen (and
// kept inside the screen's free area), with its own title bar (drag to move,
// close button), the main column (logo, headings, tile area, progress bar,
// status line, update button) and the footer. All widgets belong to `root`
// and to the UI thread.
//
// Keyboard: Tab goes through the tiles, then the update button, then the
// close button; Return and Space press the focused one. Assistive tools see
// the close button as "Close" and the status line as a status bar whose
// name is the text it shows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QFont;
class QLabel;
class QProgressBar;
class QPushButton;
class QScreen;
class QScrollArea;
class QVBoxLayout;
class QWidget;

inline constexpr int WINDOW_W = 520;
inline constexpr int WINDOW_H = 800;
inline constexpr int LOGO_MAX_SIZE = 150;

struct Window {
    std::unique_ptr<QWidget> root;
    QWidget* title_bar = nullptr;
    QPushButton* close_btn = nullptr; // shows "✕"; its accessible name is "Close"
    QWidget* main_frame = nullptr;
    QLabel* logo = nullptr; // null when the logo did not load
    QScrollArea* tile_scroll = nullptr;
    QWidget* firmware_frame = nullptr; // the tiles, stacked in tile_column
    QVBoxLayout* tile_column = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* status_line = nullptr; // shows the status text
    QPushButton* update_btn = nullptr;
    bool progress_indeterminate = false;

    QString firmware_var; // the chosen build's name; empty until a tile is chosen
    // From the press that starts an update until its worker has enabled the
    // button again. UI thread only.
    bool update_running = false;

    // What a press on the enabled update button does.
    std::function<void()> on_update;
};

// The updater's named font, "Segoe UI" (the platform substitutes its own
// sans font where it has none).
QFont ui_font(int points, bool bold = false);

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

// The logo's size in the screen's pixels at device pixel ratio `ratio`: its
// logical size times the ratio, rounded.
QSize logo_device_size(QSize logical, qreal ratio);

// Where the window lies on `screen`: 520x800 at the centred position, moved
// only as far as it takes to lie inside the available area. Where that area
// is less than 800 high the window is as high as the area and at its top, so
// that the title bar and the footer stay on screen; the tile area gives up
// the height.
QRect window_geometry(const ScreenArea& screen);

// The logo image at `logo_path`, a PNG; a null image when it cannot be read.
QImage read_logo(const QString& logo_path);

// Builds the window, not yet shown, at its place on `screen`. The logo is
// resampled to the screen's device pixels; when it is null the column simply
// has none.
std::unique_ptr<Window> build_window(const QImage& logo, const ScreenArea& screen);
// The same with the logo read from `logo_path`.
std::unique_ptr<Window> build_window(const QString& logo_path, const ScreenArea& screen);
// The same on a screen of `screen` size at the origin, without panels.
std::unique_ptr<Window> build_window(const QString& logo_path, QSize screen);
