// The wrapped label's remembered heights are the toolkit's own, also after
// its text, font or margins change.
#include "window/wrapped_label.h"

#include <QTest>

namespace {

// The short text gives a small height at 120 pixels, and each change below must raise that height.
const QString SHORT = QStringLiteral("Ready to update");
const QString LONG = QStringLiteral("An earlier release of the Korvane firmware, kept for devices "
                                    "that must stay on it, and a few more words to wrap.");

// The height a plain wrapped label of the same looks gives.
int plain_height(const WrappedLabel& like, int width) {
    // An ordinary QLabel with the same text, wrapping, font and margins gives the reference height
    // that the wrapped label's own answer must equal.
    QLabel plain(like.text());
    plain.setWordWrap(true);
    plain.setFont(like.font());
    plain.setContentsMargins(like.contentsMargins());
    return plain.heightForWidth(width);
}

} // namespace

class TestWrappedLabel : public QObject {
    Q_OBJECT

  private slots:
    void heights_are_the_toolkits() {
        WrappedLabel label(LONG);
        // Widths 120 and 60 come again after other widths, so heights remembered from the first
        // calls must still match the reference.
        for (int width : {60, 120, 200, 460, 120, 60, 2000}) // asked again, too
            QCOMPARE(label.heightForWidth(width), plain_height(label, width));
        QVERIFY(label.heightForWidth(60) > label.heightForWidth(2000)); // it wraps
    }

    void a_change_is_not_answered_from_before_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("text") << "text";
        QTest::newRow("font") << "font";
        QTest::newRow("margins") << "margins";
    }
    void a_change_is_not_answered_from_before() {
        QFETCH(QString, change);
        WrappedLabel label(SHORT);
        // Asking first leaves a remembered height for 120, and after the change the label must not
        // answer with it again.
        const int before = label.heightForWidth(120);
        if (change == "text")
            label.setText(LONG);
        else if (change == "font")
            label.setFont(QFont(label.font().family(), 30));
        else
            label.setContentsMargins(0, 40, 0, 40);
        QCOMPARE(label.heightForWidth(120), plain_height(label, 120));
        QVERIFY(label.heightForWidth(120) > before);
    }
};

// QTEST_MAIN supplies the QApplication that the labels need.
QTEST_MAIN(TestWrappedLabel)
#include "test_wrapped_label.moc"
