// The window's texts fit in every language the program ships, on each screen
// the window must fit (CMake runs this once per screen): no label narrower
// than its text, no button narrower than its caption, and a wrapped label,
// such as the status line with each status the update shows, tall enough
// for all of its lines.
#include "support/window_harness.h"
#include "window/window.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTranslator>

namespace {

// Every status the window can show, as the update and the start-up say them.
QStringList statuses() {
    const auto tr = [](const char* context, const char* text) {
        return QCoreApplication::translate(context, text);
    };
    return {
        tr("UpdaterWindow", "Select firmware option"),
        tr("Startup", "Connect your Device"),
        tr("Startup", "Could not load firmware list"),
        tr("UpdaterWindow", "Ready to update"),
        tr("Download", "Downloading firmware..."),
        tr("Download", "Downloading %L1%").arg(100),
        tr("Download", "Verifying firmware..."),
        tr("Update", "Device detected on %1").arg(QStringLiteral("/dev/ttyACM10")),
        tr("Update", "Entering bootloader..."),
        tr("Update", "Bootloader on %1").arg(QStringLiteral("/dev/ttyACM11")),
        tr("Flash", "Flashing firmware..."),
        QCoreApplication::translate("Ports", "Press the reset button on your device (%Ln s)",
                                    nullptr, 60),
        tr("Update", "Update completed"),
        tr("Update", "Error"),
    };
}

// What of the window's texts does not fit now, one line each.
QStringList texts_cut_short(const QWidget& window) {
    QStringList cut;
    for (const auto* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : label->sizeHint().width() <= label->width();
        if (!fits)
            cut << QStringLiteral("label \"%1\": %2x%3, needs %4x%5")
                       .arg(label->text())
                       .arg(label->width())
                       .arg(label->height())
                       .arg(label->sizeHint().width())
                       .arg(label->heightForWidth(label->width()));
    }
    for (const auto* button : window.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&window) && button->sizeHint().width() > button->width())
            cut << QStringLiteral("button \"%1\": %2 wide, needs %3")
                       .arg(button->text())
                       .arg(button->width())
                       .arg(button->sizeHint().width());
    return cut;
}

} // namespace

class TestWindowLanguages : public QObject {
    Q_OBJECT

  private slots:
    void texts_fit_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QString();
        const QStringList shipped = shipped_languages();
        QVERIFY2(shipped.size() >= 7, qPrintable(shipped.join(' ')));
        for (const QString& language : shipped)
            QTest::newRow(qPrintable(language)) << language;
    }
    void texts_fit() {
        QFETCH(QString, language);
        QTranslator program;
        if (!language.isEmpty()) {
            QVERIFY(program.load("updater_" + language, QStringLiteral(":/i18n")));
            QCoreApplication::installTranslator(&program);
        }
        const QString logo = qEnvironmentVariable("UPDATER_SOURCE_DIR") + "/resources/logo.png";
        UpdaterWindow w(logo, screen_area(*QGuiApplication::primaryScreen()));
        w.show_builds({listed("Korvane Blink 1.2", "Blinks the status LED twice a second.")});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));

        QStringList cut;
        for (const QString& status : statuses()) {
            w.log(status);
            for (const QString& text : texts_cut_short(w))
                cut << status + " → " + text;
        }
        QCoreApplication::removeTranslator(&program);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }
};

QTEST_MAIN(TestWindowLanguages)
#include "test_window_languages.moc"
