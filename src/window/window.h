// The updater's one window: borderless, 520x800, centred on the screen, with
// its own title bar (drag to move, close button), the main column (logo,
// headings, tile area, progress bar, status line, update button) and the
// footer. All widgets belong to `root` and to the UI thread.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QFont;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

inline constexpr int WINDOW_W = 520;
inline constexpr int WINDOW_H = 800;
inline constexpr int LOGO_MAX_SIZE = 150;

struct Window {
    std::unique_ptr<QWidget> root;
    QWidget* title_bar = nullptr;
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

// Top-left corner that centres the window on a screen of `screen` size,
// truncated toward zero and not clamped to the screen.
QPoint centred_position(QSize screen);

// The logo's size in the screen's pixels at device pixel ratio `ratio`: its
// logical size times the ratio, rounded.
QSize logo_device_size(QSize logical, qreal ratio);

// Builds the window, not yet shown, at the centre of `screen`. The logo is
// read from `logo_path` and resampled to the screen's device pixels; when
// it cannot be read the column simply has none.
std::unique_ptr<Window> build_window(const QString& logo_path, QSize screen);
