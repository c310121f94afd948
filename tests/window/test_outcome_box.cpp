// The outcome box as the user answers it: "Recover" beside OK where the
// device may still be reached, and OK, Enter, Escape and closing the box as
// they always were.
#include "support/window_harness.h"
#include "window/outcome_box.h"

#include <QLibraryInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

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

    // avrdude's "not responding" as the box shows it: its last lines as the
    // message, all of them again under "Show Details…", which the user opens.
    // The box stays on the screen (offscreen: 800x600) and its details scroll,
    // in English and in every translation.
    void fits_the_screen_with_its_details_open_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "";
        // Every language the program ships.
        const QStringList shipped = shipped_languages();
        QVERIFY2(shipped.size() >= 7, qPrintable(shipped.join(' ')));
        for (const QString& language : shipped)
            QTest::newRow(qPrintable(language)) << language;
    }
    void fits_the_screen_with_its_details_open() {
        QFETCH(QString, language);
        QTranslator program;
        QTranslator qt;
        if (!language.isEmpty()) {
            QVERIFY(program.load("updater_" + language, ":/i18n"));
            // Qt's own, where the system has them (not the Windows build tree).
            const bool qt_loaded =
                qt.load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
#ifndef Q_OS_WIN
            QVERIFY(qt_loaded);
#else
            Q_UNUSED(qt_loaded);
#endif
            QCoreApplication::installTranslator(&program);
            QCoreApplication::installTranslator(&qt);
        }
        QStringList avrdude;
        for (int i = 0; i < 400; ++i)
            avrdude << QStringLiteral("avrdude: ser_recv(): programmer is not responding");
        const auto w = shown_window();
        QVERIFY(w);
        QRect free;
        QRect shown;
        int scroll_range = -1;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QMessageBox* box = BoxClicker::shown();
            if (!box)
                return;
            auto* details = box->findChild<QTextEdit*>();
            if (details != nullptr && !details->isVisible()) {
                for (QAbstractButton* button : box->buttons())
                    if (box->buttonRole(button) == QMessageBox::ActionRole)
                        button->click(); // "Show Details…", in the box's language
                return;
            }
            free = box->screen()->availableGeometry();
            shown = box->frameGeometry();
            scroll_range = details ? details->verticalScrollBar()->maximum() : -1;
            box->done(0);
        });
        look.start(BOX_LOOK);

        show_box(w.get(), QMessageBox::Critical, "Error", avrdude.join('\n'), {}, true);
        QCoreApplication::removeTranslator(&qt);
        QCoreApplication::removeTranslator(&program);
        QVERIFY2(free.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(shown.x())
                                                      .arg(shown.y())
                                                      .arg(shown.width())
                                                      .arg(shown.height())));
        QVERIFY(scroll_range > 0);
    }
};

QTEST_MAIN(TestOutcomeBox)
#include "test_outcome_box.moc"
