// How the work (the download, the programmer tool, the waits for the device)
// tells the user how it goes, without knowing the window: the update adapts
// it to the window's status line and progress bar, tests record it.
// Whatever these throw (the window has gone) the work lets pass.
#pragma once

#include <QString>
#include <functional>

struct Progress {
    // Replaces the status text; it is on screen when this returns.
    std::function<void(const QString& text)> log;
    // The bar fills to `percent` (0 to 100); a `text` that is not empty
    // becomes the status text at the same moment.
    std::function<void(int percent, const QString& text)> percent;
    // The bar's busy animation on, or off and at rest.
    std::function<void(bool on)> busy;
};

// The bar busy from construction to destruction, back at rest however the
// work ends; once the window is gone there is nothing left to show.
class BusyBar {
  public:
    explicit BusyBar(const Progress& progress) : progress_(progress) { progress_.busy(true); }
    ~BusyBar() {
        try {
            progress_.busy(false);
        } catch (...) { // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }
    BusyBar(const BusyBar&) = delete;
    BusyBar& operator=(const BusyBar&) = delete;
    BusyBar(BusyBar&&) = delete;
    BusyBar& operator=(BusyBar&&) = delete;

  private:
    const Progress& progress_;
};
