// The outcome box's text for any message: never a failure, the message whole
// when short, else its last lines after an ellipsis line, the whole under
// details.
#include "contract.h"
#include "window/outcome_box.h"

#include <QString>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString message =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const BoxText shown = box_text(message);
    const qsizetype lines = message.count(QLatin1Char('\n')) + 1;
    if (lines <= BOX_MAX_LINES) {
        require(shown.text == message && shown.details.isEmpty(), "a short message is shown whole");
        return 0;
    }
    require(shown.details == message, "a long message is kept whole under details");
    require(shown.text.startsWith(QStringLiteral("…\n")), "a cut message starts with an ellipsis");
    const QString tail = shown.text.sliced(2);
    require(tail.count(QLatin1Char('\n')) + 1 == BOX_MAX_LINES, "the box shows the last lines");
    require(message.endsWith(tail) && message.at(message.size() - tail.size() - 1) == '\n',
            "the lines shown are the message's last, whole");
    return 0;
}
