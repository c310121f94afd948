#include "outcome_box.h"

#include <QPushButton>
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
// limit beyond which they scroll.
constexpr int DETAILS_MIN_WIDTH = 560;
constexpr int DETAILS_MIN_HEIGHT = 60;
constexpr int DETAILS_MAX_HEIGHT = 320;

void fit_details(QMessageBox& box) {
    auto* details = box.findChild<QTextEdit*>();
    if (details == nullptr)
        return;
    details->setMinimumWidth(DETAILS_MIN_WIDTH);
    details->ensurePolished(); // in the font and style it is shown in
    // Text of more lines than fit (avrdude's can run to thousands) is not
    // laid out twice to learn that.
    if (details->toPlainText().count(QLatin1Char('\n')) >=
        DETAILS_MAX_HEIGHT / details->fontMetrics().lineSpacing()) {
        details->setFixedHeight(DETAILS_MAX_HEIGHT);
        return;
    }
    const int frame = 2 * details->frameWidth();
    // Wrapped at the narrowest the text can be shown, the tallest it can get.
    const int scroll_bar = details->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const std::unique_ptr<QTextDocument> probe(details->document()->clone());
    probe->setTextWidth(DETAILS_MIN_WIDTH - frame - scroll_bar);
    const int height = int(probe->size().height()) + frame;
    details->setFixedHeight(std::clamp(height, DETAILS_MIN_HEIGHT, DETAILS_MAX_HEIGHT));
}

} // namespace

BoxChoice show_box(QWidget* window, QMessageBox::Icon icon, const QString& title,
                   const QString& text, const QString& details, bool recoverable) {
    QMessageBox box(icon, title, QString(), QMessageBox::Ok, window);
    // Messages carry catalogue and tool text; shown as markup, a "<b>"
    // in them would vanish and change what the user reads.
    box.setTextFormat(Qt::PlainText);
    const BoxText shown = box_text(text, details);
    box.setText(shown.text);
    box.setDetailedText(shown.details);
    const QAbstractButton* recover =
        recoverable ? box.addButton(QStringLiteral("Recover"), QMessageBox::AcceptRole) : nullptr;
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok); // Escape and closing the box as before
    fit_details(box);
    box.exec();
    return recover != nullptr && box.clickedButton() == recover ? BoxChoice::Recover
                                                                : BoxChoice::Ok;
}

BoxText box_text(const QString& message, const QString& details) {
    const QStringList lines = message.split(QLatin1Char('\n'));
    if (lines.size() <= BOX_MAX_LINES)
        return {message, details};
    const QString text =
        QStringLiteral("…\n") + lines.sliced(lines.size() - BOX_MAX_LINES).join('\n');
    return {text, details.isEmpty() ? message : details + QStringLiteral("\n\n") + message};
}
