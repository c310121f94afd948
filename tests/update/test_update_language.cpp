// The window, a whole update and its boxes in the system's language, as the
// program takes it at start-up (LANGUAGE, set by the test's runner): every
// text the user reads is that language's, Qt's own buttons too. Run once
// for each of German, Japanese and French.
#include "transfer/http_client.h"
#include "update_harness.h"
#include "updater/language.h"

#include <QLabel>

namespace {

// A word of each language that the translations must give, so that a
// translation that silently fell back to English is seen.
const QMap<QString, QString> BUTTON = {{"de", "Firmware aktualisieren"},
                                       {"ja", "ファームウェアを更新"},
                                       {"fr", "Mettre à jour le micrologiciel"}};

QString translated(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

// The box's own "Show Details…" button, which Qt's translations name.
QString details_button(const QMessageBox* box) {
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            return button->text();
    return {};
}

QStringList download_texts_translated() {
    return {translated("Download", "Downloading firmware..."),
            translated("Download", "Downloading %L1%").arg(100),
            translated("Download", "Verifying firmware...")};
}

} // namespace

class TestUpdateLanguage : public QObject {
    Q_OBJECT
    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;
    std::unique_ptr<Translations> translations_;
    QString language_;

  private slots:
    void initTestCase() {
        language_ = qEnvironmentVariable("LANGUAGE");
        translations_ = std::make_unique<Translations>();
        QCOMPARE(translations_->language(), language_);
        QCOMPARE(translated("UpdaterWindow", "Update Firmware"), BUTTON.value(language_));
        server_ = std::make_unique<HttpsFixture>();
    }
    void cleanupTestCase() { server_.reset(); }

    void window_texts() {
        const auto w = shown_window();
        QVERIFY(w);
        QStringList labels;
        for (const QLabel* label : w->findChildren<QLabel*>())
            labels << label->text();
        for (const char* text :
             {"Korvane Firmware Updater", "Firmware Updater", "Select Firmware",
              "Select firmware option", "Do not disconnect device during update"})
            QVERIFY2(labels.contains(translated("UpdaterWindow", text)), text);
        QCOMPARE(update_btn(*w)->text(), BUTTON.value(language_));
        // Its text with a character's room each side, not touching its edges.
        const QFontMetrics metrics(update_btn(*w)->font());
        QVERIFY(update_btn(*w)->width() >= metrics.horizontalAdvance(update_btn(*w)->text()) +
                                               2 * metrics.horizontalAdvance('0'));
        QCOMPARE(close_btn(*w)->accessibleName(), translated("UpdaterWindow", "Close"));
        QCOMPARE(progress_bar(*w)->accessibleName(),
                 translated("UpdaterWindow", "Update progress"));
        screenshot("window-" + language_);
    }

    void whole_update_to_success() {
        server_->set_routes(firmware_route());
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res;
        Harness h(catalogue_for(*server_, sha256(firmware_hex())), sim.ports(), res.paths,
                  *server_);
        h.choose(BUILD);
        h.press();
        QVERIFY(h.ended());

        QCOMPARE(h.shown.texts,
                 download_texts_translated()
                     << translated("Update", "Device detected on %1").arg(sim.port("ttyACM0"))
                     << translated("Update", "Entering bootloader...")
                     << translated("Update", "Bootloader on %1").arg(sim.port("ttyACM1"))
                     << translated("Flash", "Flashing firmware...")
                     << translated("Update", "Update completed"));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, translated("Update", "Success"));
        QCOMPARE(h.boxes.boxes.first().text, translated("Update", "Firmware updated successfully"));
        QVERIFY(sim.flash() == flashed(read_file(FIRMWARE_BIN)));
    }

    void digest_mismatch() {
        server_->set_routes(firmware_route());
        Simulator sim;
        QVERIFY(sim.ready());
        const Resources res;
        Harness h(catalogue_for(*server_, sha256("another build")), sim.ports(), res.paths,
                  *server_);
        h.boxes.answer = [this](const Box&) {
            screenshot("digest-mismatch-" + language_);
            return QString();
        };
        h.choose(BUILD);
        h.press();
        QVERIFY(h.ended());
        QCOMPARE(h.shown.texts, download_texts_translated() << translated("Update", "Error"));
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes.first().title, translated("Update", "Error"));
        QCOMPARE(h.boxes.boxes.first().text,
                 translated("Download", "Firmware verification failed"));
    }

    // "Device not detected" with its details, what "Recover" does, and the
    // wait for the reset button that it starts, counting down in seconds.
    void device_not_detected_then_the_recovery_wait() {
        server_->set_routes(firmware_route());
        Simulator sim({"--fault", "broken-app"});
        QVERIFY(sim.ready());
        const Resources res;
        Harness h(catalogue_for(*server_, sha256(firmware_hex())), sim.ports(), res.paths,
                  *server_);
        QString informative;
        QString show_details;
        h.boxes.answer = [&](const Box& box) {
            if (box.text != translated("Update", "Device not detected"))
                return QString();
            const QMessageBox* shown = BoxClicker::shown();
            informative = shown->informativeText();
            show_details = details_button(shown);
            screenshot_with_details("device-not-detected-" + language_);
            return translated("OutcomeBox", "Recover");
        };
        // The wait's first text, then the device's reset button.
        QStringList countdown;
        for (int seconds = 0; seconds <= 60; ++seconds)
            countdown << QCoreApplication::translate(
                "Ports", "Press the reset button on your device (%Ln s)", nullptr, seconds);
        QString asked;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!asked.isEmpty() || !countdown.contains(status_line(*h.w)->text()))
                return;
            asked = status_line(*h.w)->text();
            screenshot("reset-wait-" + language_);
            sim.press_reset();
        });
        look.start(20);
        h.choose(BUILD);
        h.press();
        QVERIFY(h.ended());

        QCOMPARE(h.boxes.boxes.size(), 2);
        const Box& missing = h.boxes.boxes.first();
        QCOMPARE(missing.title, translated("Update", "Error"));
        // As the box's details read back: plain text, whose non-breaking spaces
        // (French sets them before a colon) are spaces.
        const auto plain = [](QString text) { return text.replace(QChar::Nbsp, ' '); };
        QVERIFY2(missing.details.startsWith(
                     plain(translated("Diagnosis", "No serial ports are present."))),
                 qPrintable(missing.details));
        QVERIFY(missing.details.contains(plain(translated("Diagnosis", "What to check:"))));
        QVERIFY(missing.buttons.contains(translated("OutcomeBox", "Recover")));
        QCOMPARE(informative,
                 translated("OutcomeBox",
                            "An interrupted update can leave the device without a working "
                            "port: \"Recover\" waits for you to press its reset button, "
                            "then writes the firmware."));
        // Qt's own words, from Qt's translations.
        QCOMPARE(show_details, QCoreApplication::translate("QMessageBox", "Show Details..."));
        QVERIFY(show_details != "Show Details...");
        QCOMPARE(asked, countdown.last());
        QVERIFY(!asked.startsWith("Press the reset button"));
        QCOMPARE(h.boxes.boxes.last().title, translated("Update", "Success"));
    }
};

QTEST_MAIN(TestUpdateLanguage)
#include "test_update_language.moc"
