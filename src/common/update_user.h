// What an update asks of the user besides its progress, as the worker sees
// it: the outcome box, the question whether to recover, and its end. The
// window's side carries each call to the UI thread and returns once it has
// run there (a box once it is dismissed); each throws WindowClosed once the
// window is gone.
#pragma once

#include <QString>

// A box that tells how the update ended.
struct Outcome {
    bool failed = false; // an error box, else an information box
    QString title;
    QString text;
    QString details{}; // under "Show Details…"; empty when there is nothing more
};

class UpdateUser {
  public:
    virtual ~UpdateUser() = default;
    // Shows the box and returns once it is dismissed.
    virtual void show_outcome(const Outcome& outcome) = 0;
    // Shows the failure's box with "Recover" beside OK: whether the user
    // chose to recover.
    virtual bool ask_recover(const Outcome& failure) = 0;
    // The update has ended; the window takes the next press.
    virtual void update_ended() = 0;

  protected:
    UpdateUser() = default;
    UpdateUser(const UpdateUser&) = default;
    UpdateUser& operator=(const UpdateUser&) = default;
};
