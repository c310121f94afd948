/*
 * Checks how box_text splits a message into the box's text and its details: a message of up to
 * BOX_MAX_LINES lines is shown whole with no details, and a longer one is cut to its last lines,
 * with the whole message kept in the details. A failure's own explanation goes into the details in
 * every case, and ahead of the whole message when the message is long.
 */
#include "window/outcome_box.h"

#include <QTest>

namespace {

QString numbered_lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join('\n');
}

} // namespace

class TestBoxText : public QObject {
    Q_OBJECT

  private slots:
    void short_message_is_shown_whole_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("one line") << "Device not detected";
        QTest::newRow("two lines of the tool") << "avrdude: error one\navrdude: error two\n";
        // This is the boundary: BOX_MAX_LINES lines must still pass through uncut.
        QTest::newRow("exactly the limit") << numbered_lines(BOX_MAX_LINES);
    }
    void short_message_is_shown_whole() {
        QFETCH(QString, message);
        const BoxText shown = box_text(message);
        QCOMPARE(shown.text, message);
        QVERIFY(shown.details.isEmpty());
    }

    // A failure's own details show under the box's details, whatever the message's length.
    void failure_details_are_kept_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        const QString explained = "Another program holds the port.";
        QTest::newRow("short message") << "Device not detected"
                                       << "Device not detected" << explained;
        const QString avrdude_text = "avrdude OS error: cannot open port /dev/ttyACM0: Device or "
                                     "resource busy\navrdude done.  Thank you.\n";
        QTest::newRow("avrdude's text") << avrdude_text << avrdude_text << explained;
        const QString long_text = numbered_lines(BOX_MAX_LINES + 1);
        // The cut text is whatever box_text gives for the message alone, so this row checks only
        // that the explanation does not change the cut. It then checks that the details hold the
        // explanation, a blank line and the whole message.
        QTest::newRow("long message: the details, then the whole message")
            << long_text << box_text(long_text).text << explained + "\n\n" + long_text;
    }
    void failure_details_are_kept() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(QString, details);
        const BoxText shown = box_text(message, "Another program holds the port.");
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.details, details);
    }

    void long_message_shows_its_end_and_keeps_the_whole() {
        const QString message = numbered_lines(5000);
        const BoxText shown = box_text(message);
        QCOMPARE(shown.details, message);
        const QStringList lines = shown.text.split('\n');
        // The kept lines are BOX_MAX_LINES in all, plus one leading line holding the ellipsis.
        QCOMPARE(lines.size(), BOX_MAX_LINES + 1);
        QCOMPARE(lines.first(), QStringLiteral("…"));
        QCOMPARE(lines.last(), QStringLiteral("line 5000"));
        QCOMPARE(lines.at(1), QStringLiteral("line %1").arg(5000 - BOX_MAX_LINES + 1));
    }
};

QTEST_GUILESS_MAIN(TestBoxText)
#include "test_box_text.moc"
