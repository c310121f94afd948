// The modal boxes that tell how an update ended: "Success", or "Error" with
// the failure's message and, under "Show Details…", what more there is to
// say, and "Recover" where the device may still be reached. Messages are
// shown as plain text, never as markup. UI thread only.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A failure's message as the box shows it, with the failure's own details
// under "Show Details…". avrdude can print thousands of lines, and a box that
// tall would not fit on the screen: a long message shows its last
// BOX_MAX_LINES lines, and the whole text follows the failure's details.
inline constexpr qsizetype BOX_MAX_LINES = 20;
struct BoxText {
    QString text;
    QString details; // empty when there is nothing more to show
};
// On a low screen the box shows fewer lines: `max_lines`.
BoxText box_text(const QString& message, const QString& details = {},
                 qsizetype max_lines = BOX_MAX_LINES);

// Which button dismissed a box; closing it counts as OK.
enum class BoxChoice { Ok, Recover };

// Shows a box over `window` and returns when it is dismissed. With
// `recoverable`, a failure after which the device may still be reached
// through its reset button, "Recover" stands beside OK; OK stays the
// default.
BoxChoice show_box(QWidget* window, QMessageBox::Icon icon, const QString& title,
                   const QString& text, const QString& details = {}, bool recoverable = false);
