#include "update/update.h"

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
        QTest::newRow("exactly the limit") << numbered_lines(BOX_MAX_LINES);
    }
    void short_message_is_shown_whole() {
        QFETCH(QString, message);
        const BoxText shown = box_text(message);
        QCOMPARE(shown.text, message);
        QVERIFY(shown.details.isEmpty());
    }

    void long_message_shows_its_end_and_keeps_the_whole() {
        const QString message = numbered_lines(5000);
        const BoxText shown = box_text(message);
        QCOMPARE(shown.details, message);
        const QStringList lines = shown.text.split('\n');
        QCOMPARE(lines.size(), BOX_MAX_LINES + 1);
        QCOMPARE(lines.first(), QStringLiteral("…"));
        QCOMPARE(lines.last(), QStringLiteral("line 5000"));
        QCOMPARE(lines.at(1), QStringLiteral("line %1").arg(5000 - BOX_MAX_LINES + 1));
    }
};

QTEST_GUILESS_MAIN(TestBoxText)
#include "test_box_text.moc"
