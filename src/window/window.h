// The updater's one window: borderless, 520x800, centred on the screen (and
// kept inside the screen's free area), with its own title bar (drag to move,
// close button), the main column (logo, headings, tile area, progress bar,
// status line, update button) and the footer. UI thread only.
//
// It owns the user's choice and the update button's rule: the button is
// enabled once a build is chosen and while no update runs. A press on it
// starts the update's run (updateRequested); end_update() ends it. What the
// work reports it shows through the methods below.
//
// Keyboard: Tab goes through the tiles, then the update button, then the
// close button; Return and Space press the focused one. Assistive tools see
// the close button as "Close" and the status line as a status bar whose
// name is the text it shows.
#pragma once

#include "common/firmware_build.h"
#include "window/logo.h"
#include "window/placement.h"
#include "window/theme.h"

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TilePanel;

class UpdaterWindow : public QWidget {
    Q_OBJECT

  public:
    // Not yet shown, at its place on `screen`. The logo is resampled to the
    // screen's device pixels; when it is null the column simply has none.
    UpdaterWindow(const QImage& logo, const ScreenArea& screen);
    // The same with the logo read from `logo_path`.
    UpdaterWindow(const QString& logo_path, const ScreenArea& screen);

    // A tile for each build, below those there are, laid out once; the
    // first tile takes the keyboard focus.
    void show_builds(const std::vector<FirmwareBuild>& builds);

    // The build last chosen; none until a tile is chosen.
    [[nodiscard]] std::optional<FirmwareBuild> chosen_build() const;
    // From the press that starts an update until end_update().
    [[nodiscard]] bool update_running() const { return update_running_; }

    // The end of an update, all at once so that no press can fall between:
    // the button enabled, and the keyboard back on it, with the window
    // active again also where no window manager gives it back when the
    // outcome box has gone.
    void end_update();

    // Replaces the status text and puts it on screen before returning;
    // assistive tools are told of the new text.
    void log(const QString& msg);
    void set_determinate();
    void set_progress(int percent);
    // At rest until start_busy(): the indicator stands still at the start of
    // the trough. stop_busy() brings it to rest there again.
    void set_indeterminate();
    void start_busy();
    void stop_busy();
    // Whether the bar is in indeterminate mode, at rest or busy.
    [[nodiscard]] bool progress_indeterminate() const { return progress_indeterminate_; }
    // Draws pending layout and painting now.
    void flush();

    // The outcome box over the window, "Success" or "Error" with the
    // failure's message and its details; returns once it is dismissed.
    void show_outcome(QMessageBox::Icon icon, const QString& title, const QString& text,
                      const QString& details = {});
    // A failure's error box with "Recover" beside OK, OK the default:
    // whether the user chose to recover.
    bool ask_recover(const QString& title, const QString& text, const QString& details);

  signals:
    void buildChosen(const QString& name);
    // The update button was pressed with a build chosen and no update
    // running; the update now runs until end_update().
    void updateRequested();

  private:
    void build_main_column(const QImage& logo);
    QScrollArea* build_tile_area();
    QPushButton* build_update_button();
    void choose(TilePanel* tile, const FirmwareBuild& build);
    void press_update();
    void enable_update();
    void disable_update_btn();
    bool focus_chosen_tile();
    void set_tab_order();

    QWidget* main_frame_ = nullptr;
    QWidget* firmware_frame_ = nullptr; // the tiles, stacked in tile_column_
    QVBoxLayout* tile_column_ = nullptr;
    QScrollArea* tile_scroll_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_line_ = nullptr;
    QPushButton* update_btn_ = nullptr;
    QPushButton* close_btn_ = nullptr;
    bool progress_indeterminate_ = false;

    std::optional<FirmwareBuild> chosen_;
    bool update_running_ = false;
};
