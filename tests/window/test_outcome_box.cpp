// The outcome box as the user answers it: "Recover" beside OK where the
// device may still be reached, and OK, Enter, Escape and closing the box as
// they always were.
#include "support/window_harness.h"
#include "window/outcome_box.h"

#include <QTest>

Q_DECLARE_METATYPE(BoxChoice)

class TestOutcomeBox : public QObject {
    Q_OBJECT

  private slots:
    void answered_data() {
        QTest::addColumn<bool>("recoverable");
        QTest::addColumn<QString>("answer"); // a button's text, or a key, or "close"
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<BoxChoice>("expected");
        const QStringList both{"OK", "Recover"};
        QTest::newRow("Recover pressed") << true << "Recover" << both << BoxChoice::Recover;
        QTest::newRow("OK pressed") << true << "OK" << both << BoxChoice::Ok;
        QTest::newRow("Enter: OK is the default") << true << "Enter" << both << BoxChoice::Ok;
        QTest::newRow("Escape") << true << "Escape" << both << BoxChoice::Ok;
        QTest::newRow("box closed") << true << "close" << both << BoxChoice::Ok;
        QTest::newRow("OK alone") << false << "OK" << QStringList{"OK"} << BoxChoice::Ok;
        QTest::newRow("Escape, OK alone")
            << false << "Escape" << QStringList{"OK"} << BoxChoice::Ok;
    }
    void answered() {
        QFETCH(bool, recoverable);
        QFETCH(QString, answer);
        QFETCH(QStringList, buttons);
        QFETCH(BoxChoice, expected);
        const auto w = shown_window();
        QVERIFY(w);
        QStringList seen;
        bool answered = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QMessageBox* box = BoxClicker::shown();
            if (!box || answered)
                return;
            answered = true;
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) != QMessageBox::ActionRole) // "Show Details…"
                    seen << button->text().remove('&');
            if (answer == "Enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (answer == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == "close")
                box->close();
            else
                for (QAbstractButton* button : box->buttons())
                    if (button->text().remove('&') == answer)
                        QTest::mouseClick(button, Qt::LeftButton);
        });
        look.start(BOX_LOOK);
        QTimer deadline; // a box that the answer did not dismiss
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] {
            if (QMessageBox* box = BoxClicker::shown())
                box->done(-1);
        });
        deadline.start(5000);

        const BoxChoice choice =
            show_box(w.get(), QMessageBox::Critical, "Error", "Device not detected",
                     "Serial ports present:", recoverable);
        QVERIFY(deadline.isActive()); // dismissed by the answer itself
        seen.sort();
        QCOMPARE(seen, buttons);
        QCOMPARE(choice, expected);
    }
};

QTEST_MAIN(TestOutcomeBox)
#include "test_outcome_box.moc"
