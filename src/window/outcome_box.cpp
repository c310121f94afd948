#include "outcome_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

// Qt sizes a box to its text, and the details under it to the box, 100
// pixels tall: the details of a short message such as "Device not detected"
// would get a strip a few words wide. They get room for their text, up to a
// limit beyond which they scroll; on a low screen, only what the box leaves
// of the screen's free area.
constexpr int DETAILS_MIN_WIDTH = 560;
constexpr int DETAILS_MIN_HEIGHT = 60;
constexpr int DETAILS_MAX_HEIGHT = 320;
// The title bar and border that the system draws around the box.
constexpr int WINDOW_FRAME_ALLOWANCE = 48;

// "Show Details…" makes a box taller where it stands, and a box centred on
// the window may reach past a small screen's edge: it is moved as far as it
// takes to stay in the screen's free area.
class KeptOnScreen : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            keep_on_screen(*static_cast<QWidget*>(watched));
        return false;
    }

  private:
    static void keep_on_screen(QWidget& box) {
        const QRect free = box.screen()->availableGeometry();
        const QRect frame = box.frameGeometry();
        const int x = std::max(free.left(), std::min(frame.left(), free.right() - frame.width()));
        const int y = std::max(free.top(), std::min(frame.top(), free.bottom() - frame.height()));
        if (x != frame.left() || y != frame.top())
            box.move(x, y);
    }
};

// The room left for the details on the box's screen, less than none when
// the box without them is already too tall.
int details_room(const QMessageBox& box) {
    // The details are hidden until asked for: this is the box without them.
    const int rest = box.sizeHint().height() + WINDOW_FRAME_ALLOWANCE;
    return box.screen()->availableGeometry().height() - rest;
}

// A long message shows as many of its last lines as leave the details room
// on the screen; what is left out is in the details.
void fit_text(QMessageBox& box, const QString& text, const QString& details) {
    for (qsizetype lines = BOX_MAX_LINES;; --lines) {
        const BoxText shown = box_text(text, details, lines);
        box.setText(shown.text);
        box.setDetailedText(shown.details);
        if (lines == 1 || details_room(box) >= DETAILS_MIN_HEIGHT)
            return;
    }
}

int details_limit(const QMessageBox& box) {
    return std::clamp(details_room(box), DETAILS_MIN_HEIGHT, DETAILS_MAX_HEIGHT);
}

void fit_details(QMessageBox& box) {
    auto* details = box.findChild<QTextEdit*>();
    if (details == nullptr)
        return;
    details->setMinimumWidth(DETAILS_MIN_WIDTH);
    details->ensurePolished(); // in the font and style it is shown in
    const int limit = details_limit(box);
    // Text of more lines than fit (avrdude's can run to thousands) is not
    // laid out twice to learn that.
    if (details->toPlainText().count(QLatin1Char('\n')) >=
        limit / details->fontMetrics().lineSpacing()) {
        details->setFixedHeight(limit);
        return;
    }
    const int frame = 2 * details->frameWidth();
    // Wrapped at the narrowest the text can be shown, the tallest it can get.
    const int scroll_bar = details->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const std::unique_ptr<QTextDocument> probe(details->document()->clone());
    probe->setTextWidth(DETAILS_MIN_WIDTH - frame - scroll_bar);
    const int height = int(probe->size().height()) + frame;
    details->setFixedHeight(std::clamp(height, DETAILS_MIN_HEIGHT, limit));
}

} // namespace

BoxChoice show_box(QWidget* window, QMessageBox::Icon icon, const QString& title,
                   const QString& text, const QString& details, bool recoverable) {
    QMessageBox box(icon, title, QString(), QMessageBox::Ok, window);
    // Messages carry catalogue and tool text; shown as markup, a "<b>"
    // in them would vanish and change what the user reads.
    box.setTextFormat(Qt::PlainText);
    const QAbstractButton* recover = nullptr;
    if (recoverable) {
        recover = box.addButton(QCoreApplication::translate("OutcomeBox", "Recover"),
                                QMessageBox::AcceptRole);
        // A new user is not to guess what the button does.
        box.setInformativeText(QCoreApplication::translate(
            "OutcomeBox", "An interrupted update can leave the device without a working port: "
                          "\"Recover\" waits for you to press its reset button, then writes "
                          "the firmware."));
    }
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok); // Escape and closing the box as before
    fit_text(box, text, details);
    fit_details(box);
    KeptOnScreen kept;
    box.installEventFilter(&kept);
    box.exec();
    return recover != nullptr && box.clickedButton() == recover ? BoxChoice::Recover
                                                                : BoxChoice::Ok;
}

BoxText box_text(const QString& message, const QString& details, qsizetype max_lines) {
    const QStringList lines = message.split(QLatin1Char('\n'));
    if (lines.size() <= max_lines)
        return {message, details};
    const QString text = QStringLiteral("…\n") + lines.sliced(lines.size() - max_lines).join('\n');
    return {text, details.isEmpty() ? message : details + QStringLiteral("\n\n") + message};
}
