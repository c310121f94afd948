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

#include "window/logo.h"
#include "window/placement.h"
#include "window/theme.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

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

// Builds the window, not yet shown, at its place on `screen`. The logo is
// resampled to the screen's device pixels; when it is null the column simply
// has none.
std::unique_ptr<Window> build_window(const QImage& logo, const ScreenArea& screen);
// The same with the logo read from `logo_path`.
std::unique_ptr<Window> build_window(const QString& logo_path, const ScreenArea& screen);
// The same on a screen of `screen` size at the origin, without panels.
std::unique_ptr<Window> build_window(const QString& logo_path, QSize screen);
