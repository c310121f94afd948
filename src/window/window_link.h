// How the update worker reaches the window: each report and each question is
// carried out on the UI thread through the bridge, one trip each, in the
// order made, and returns once it has run there (a box once it is
// dismissed); once the window is gone each throws WindowClosed.
#pragma once

#include "common/bridge.h"
#include "common/progress.h"
#include "common/update_user.h"
#include "window/window.h"

class WindowLink : public UpdateUser {
  public:
    WindowLink(UiBridge& bridge, UpdaterWindow& window) : bridge_(bridge), window_(window) {}

    // Runs `job(window)` on the UI thread and returns its result.
    template <typename F> auto run(F&& job) {
        return bridge_.call([this, &job] { return job(window_); });
    }

    // The status line and the bar as the work reports through them; the
    // link must outlive the result.
    [[nodiscard]] Progress progress();

    void show_outcome(const Outcome& outcome) override;
    bool ask_recover(const Outcome& failure) override;
    void update_ended() override;

  private:
    UiBridge& bridge_;
    UpdaterWindow& window_;
};
