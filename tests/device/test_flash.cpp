/*
 * Tests flash_device and check_programmer against shell scripts that stand in for avrdude, each
 * built in its own temporary resource directory by FakeTool. The script first records its argument
 * vector, then runs the row's body, which can exit with a status, write to either stream, stay
 * silent, or kill itself. flash runs the step, catches the failure message and records progress
 * through RecordedProgress, and check_bar_at_rest then checks that the progress shows one text and
 * a busy animation turned on and then off. The tests cover the exact arguments, how status and
 * standard error become the message, tools that cannot start, draining both pipes, and the silence
 * watchdog.
 */
#include "device/flash.h"
#include "support/recording_progress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace std::chrono_literals;

namespace {

// A resource directory whose programmer is a shell script standing in for
// avrdude. Every fake first records its argument vector in `argv`, one item
// per NUL-terminated string, its own path first.
struct FakeTool {
    // The temporary directory is removed when FakeTool is destroyed, taking the script and its
    // argv record with it.
    QTemporaryDir root;
    // This is a subdirectory named by the row, so resource paths with spaces, colons or non-ASCII
    // characters can be tested.
    QString dir;
    ResourcePaths paths;

    explicit FakeTool(const QString& body, const QString& dir_name = "resources") {
        dir = root.filePath(dir_name);
        QDir().mkpath(dir);
        // resource_paths yields the tool, configuration and firmware paths inside dir; the
        // argument test expects them as dir + "/avrdude", "/avrdude.conf" and "/firmware.hex".
        paths = resource_paths(dir);
        QFile script(paths.AVRDUDE_PATH);
        // If the script cannot be created, the tool is simply missing, which the tests then see as
        // a launch failure.
        if (!script.open(QIODevice::WriteOnly))
            return;
        // Each item is written with printf '%s\0', so arguments containing spaces, quotes or shell
        // characters stay intact and are separated only by NULs; the file goes beside the script.
        script.write("#!/bin/sh\n"
                     "{ printf '%s\\0' \"$0\"; for a; do printf '%s\\0' \"$a\"; done; } "
                     "> \"$(dirname \"$0\")/argv\"\n");
        // The body runs after the recording, so argv is written even when the body kills the
        // shell.
        script.write(body.toUtf8() + "\n");
        // Only the owner can execute the script; the tests that need a refusal remove or clear
        // these bits.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    [[nodiscard]] QStringList recorded_argv() const {
        QFile f(dir + "/argv");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // "a\0b\0" splits into "a", "b" and a trailing empty item, which is removed next; an empty
        // file gives one empty item and so an empty list.
        QStringList items = QString::fromUtf8(f.readAll()).split(QChar(0));
        items.removeLast(); // after the last terminator
        return items;
    }
};

struct Outcome {
    std::optional<QString> failure; // the message, or nothing on success
    // It collects every text, busy toggle and percentage that flash_device reports through
    // progress().
    RecordedProgress shown;
};

// Only std::runtime_error is caught and turned into a message; any other exception escapes and
// fails the test.
Outcome flash(const ResourcePaths& paths, const QString& port,
              std::chrono::milliseconds limit = PROGRAMMER_SILENCE_LIMIT) {
    Outcome outcome;
    try {
        flash_device(paths, port, outcome.shown.progress(), limit);
    } catch (const std::runtime_error& e) {
        outcome.failure = QString::fromStdString(e.what());
    }
    return outcome;
}

// After every outcome: the text shown, and the busy animation turned on for
// the run and off again after it.
void check_bar_at_rest(const Outcome& outcome) {
    // Exactly one text is shown for the whole run, whatever the tool prints.
    QCOMPARE(outcome.shown.texts, QStringList{"Flashing firmware..."});
    // The animation is turned on once and off once, even when the tool fails, cannot start or is
    // ended.
    QCOMPARE(outcome.shown.busy, (QList<bool>{true, false}));
    // The tool's own progress bars are never turned into percentages.
    QVERIFY(outcome.shown.percents.isEmpty());
}

} // namespace

class TestFlash : public QObject {
    Q_OBJECT

  private slots:
    void passes_the_nine_arguments_data() {
        QTest::addColumn<QString>("dir_name");
        QTest::addColumn<QString>("port");
        QTest::newRow("plain") << "resources"
                               << "/dev/ttyACM1";
        QTest::newRow("port with spaces")
            << "resources"
            << "/dev/serial/by-id/usb-Arduino LLC Arduino Leonardo-if00";
        // The port must arrive as one unchanged argument, so no shell may stand between
        // flash_device and the tool.
        QTest::newRow("port with shell characters") << "resources"
                                                    << "COM3; rm -rf \"$HOME\" *'";
        QTest::newRow("directory with spaces") << "Program Files/Korvane Updater"
                                               << "COM3";
        // The -U argument uses colons as separators, so a colon in the firmware path must still
        // come through as part of one item.
        QTest::newRow("directory with a colon") << "C:/Users/Ana Lee/updater"
                                                << "COM12";
        // recorded_argv decodes as UTF-8, so the non-ASCII path must reach the tool in that
        // encoding.
        QTest::newRow("non-ASCII directory") << "Übersetzung/Gerät"
                                             << "/dev/ttyACM0";
    }
    void passes_the_nine_arguments() {
        QFETCH(QString, dir_name);
        QFETCH(QString, port);
        FakeTool tool("exit 0", dir_name);
        const Outcome outcome = flash(tool.paths, port);
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or("")));
        const QString dir = tool.dir;
        // The program path followed by nine arguments, in this order; the port and file paths are
        // joined to their flags with no space.
        QCOMPARE(tool.recorded_argv(), (QStringList{
                                           dir + "/avrdude",
                                           "-C",
                                           dir + "/avrdude.conf",
                                           "-patmega32u4",
                                           "-cavr109",
                                           "-P" + port,
                                           "-b57600",
                                           "-D",
                                           "-Uflash:w:" + dir + "/firmware.hex:i",
                                       }));
    }

    void outcome_of_the_tool_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        // Status 0 is success whatever the tool printed, as the next two rows show for each
        // stream.
        QTest::newRow("status 0") << "exit 0" << false << "";
        QTest::newRow("status 0 with standard error")
            << "printf 'avrdude: warning: stale lock\\navrdude done.  Thank you.\\n' >&2; exit 0"
            << false << "";
        QTest::newRow("status 0 with standard output") << "echo Writing; exit 0" << false << "";
        // The message is standard error word for word, with its trailing newline kept.
        QTest::newRow("two lines of standard error")
            << "printf 'avrdude: ser_open(): cannot open port COM9\\navrdude done.  Thank you.\\n' "
               ">&2; exit 1"
            << true << "avrdude: ser_open(): cannot open port COM9\navrdude done.  Thank you.\n";
        // Standard output is discarded: only the stderr text without a newline remains, and both
        // echo lines are absent.
        QTest::newRow("standard output is not the message")
            << "echo 'Reading | ####'; printf '  verification mismatch' >&2; echo more; exit 2"
            << true << "  verification mismatch";
        QTest::newRow("UTF-8 text") << "printf 'Gerät „COM3“ nicht gefunden\\n' >&2; exit 1" << true
                                    << "Gerät „COM3“ nicht gefunden\n";
        // When standard error is empty, the message falls back to naming the exit status, here 1.
        QTest::newRow("status 1 and nothing said")
            << "exit 1" << true << "The programmer failed with exit status 1.";
        // A newline is added after stderr that lacks one, followed by the abnormal-end line.
        QTest::newRow("killed by a signal")
            << "printf 'avrdude: writing flash' >&2; kill -KILL $$" << true
            << "avrdude: writing flash\nThe programmer ended abnormally.";
        // A silent crash leaves only the abnormal-end line.
        QTest::newRow("crashes silently")
            << "kill -SEGV $$" << true << "The programmer ended abnormally.";
    }
    void outcome_of_the_tool() {
        QFETCH(QString, body);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        FakeTool tool(body);
        const Outcome outcome = flash(tool.paths, "COM3");
        QCOMPARE(outcome.failure.has_value(), fails);
        if (fails)
            QCOMPARE(*outcome.failure, message);
        check_bar_at_rest(outcome);
    }

    void tool_that_cannot_start_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << false << "No such file or directory";
        QTest::newRow("not executable") << true << "Permission denied";
    }
    // This calls flash_device, not check_programmer, so the launch itself must fail and report the
    // system's reason.
    void tool_that_cannot_start() {
        QFETCH(bool, present);
        QFETCH(QString, reason);
        FakeTool tool("exit 0");
        if (present)
            QFile::setPermissions(tool.paths.AVRDUDE_PATH, QFile::ReadOwner | QFile::WriteOwner);
        else
            QFile::remove(tool.paths.AVRDUDE_PATH);
        const Outcome outcome = flash(tool.paths, "COM3");
        QVERIFY(outcome.failure);
        QVERIFY2(outcome.failure->contains(reason), qPrintable(*outcome.failure));
        check_bar_at_rest(outcome);
    }

    // Looked at before the device is touched: a file gone names itself.
    void check_programmer_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message"); // followed by the file's path; empty: none
        QTest::newRow("both present") << ""
                                      << "";
        QTest::newRow("tool missing") << "no tool"
                                      << "The programmer tool is missing: ";
        QTest::newRow("tool not executable") << "tool not executable"
                                             << "The programmer tool cannot be run: ";
        QTest::newRow("tool a folder") << "tool a folder"
                                       << "The programmer tool cannot be run: ";
        QTest::newRow("configuration missing")
            << "no configuration"
            << "The programmer's configuration file is missing: ";
        QTest::newRow("configuration a folder")
            << "configuration a folder"
            << "The programmer's configuration file cannot be read: ";
    }
    void check_programmer() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        FakeTool tool("exit 0");
        const ResourcePaths& paths = tool.paths;
        // FakeTool writes no configuration, so an empty one is created here before the row removes
        // or replaces it.
        QFile conf(paths.AVRDUDE_CONF);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.close();
        // To make the tool a folder, the script is removed and a directory is created at the same
        // path.
        if (change == "no tool" || change == "tool a folder")
            QVERIFY(QFile::remove(paths.AVRDUDE_PATH));
        if (change == "tool a folder")
            QVERIFY(QDir().mkpath(paths.AVRDUDE_PATH));
        if (change == "tool not executable")
            QVERIFY(QFile::setPermissions(paths.AVRDUDE_PATH, QFile::ReadOwner));
        if (change == "no configuration" || change == "configuration a folder")
            QVERIFY(QFile::remove(paths.AVRDUDE_CONF));
        if (change == "configuration a folder")
            QVERIFY(QDir().mkpath(paths.AVRDUDE_CONF));
        // The file named in the message: the configuration for configuration rows, otherwise the
        // tool.
        const QString file =
            change.contains("configuration") ? paths.AVRDUDE_CONF : paths.AVRDUDE_PATH;
        try {
            ::check_programmer(paths);
            QVERIFY2(message.isEmpty(), "no failure");
        } catch (const std::runtime_error& e) {
            // The message is the row's prefix followed directly by the full path; in the row with
            // both files present, check_programmer must not throw.
            QCOMPARE(QString::fromStdString(e.what()), message + file);
        }
    }

    // On before the tool starts, off once it has ended.
    void bar_is_busy_while_the_tool_runs() {
        // The tool sleeps 0.3 s before creating "ran", so the busy callback can tell from that
        // file whether the tool had finished at each toggle.
        FakeTool tool("sleep 0.3; touch \"$(dirname \"$0\")/ran\"");
        const QString ran = tool.dir + "/ran";
        QList<bool> tool_had_run; // at each turn of the animation
        // The log and percent callbacks ignore their input; only busy records anything.
        Progress progress{.log = [](const QString&) {},
                          .percent = [](int, const QString&) {},
                          .busy = [&](bool) { tool_had_run << QFile::exists(ran); }};
        flash_device(tool.paths, "COM3", progress);
        // false then true: the animation is on before the tool runs and off only after it has
        // ended.
        QCOMPARE(tool_had_run, (QList<bool>{false, true}));
        // A second run through the helper checks the shown text and toggles as usual.
        const Outcome outcome = flash(tool.paths, "COM3");
        QVERIFY(!outcome.failure);
        check_bar_at_rest(outcome);
    }

    // Both pipes must be read while waiting, or the tool blocks on the first full one.
    void tool_writing_megabytes_to_both_streams() {
        // 3,000,000 bytes go to standard error in the background while 5,000,000 go to standard
        // output; if one pipe were left unread it would fill and the tool would block forever.
        FakeTool tool("head -c 3000000 /dev/zero | tr '\\0' e >&2 &\n"
                      "head -c 5000000 /dev/zero | tr '\\0' o\n"
                      "wait; exit 3");
        const Outcome outcome = flash(tool.paths, "COM3");
        QVERIFY(outcome.failure);
        // The message is exactly the 3,000,000 stderr bytes and none of the stdout bytes.
        QCOMPARE(outcome.failure->size(), 3000000);
        QCOMPARE(outcome.failure->count('e'), 3000000);
        check_bar_at_rest(outcome);
    }

    void silent_tool_is_ended() {
        // exec replaces the shell with sleep, so the process that has gone silent is the tool
        // itself, which must be ended.
        FakeTool tool("printf 'avrdude: writing flash (1024 bytes):\\n\\nWriting | ##' >&2\n"
                      "exec sleep 60");
        const auto started = std::chrono::steady_clock::now();
        // With a 500 ms limit the watchdog must fire long before the 60 s sleep ends.
        const Outcome outcome = flash(tool.paths, "COM3", 500ms);
        QVERIFY(std::chrono::steady_clock::now() - started < 30s); // ended, not waited for
        QVERIFY(outcome.failure);
        // The partial output is kept, with a newline added before the ended line.
        QCOMPARE(*outcome.failure, "avrdude: writing flash (1024 bytes):\n\nWriting | ##\n"
                                   "The programmer stopped responding and was ended.");
        check_bar_at_rest(outcome);
    }

    // Output now and then keeps the watchdog away, on either stream.
    void tool_that_keeps_talking_is_left_alone() {
        // The tool alternates one character on stderr and one on stdout, each 0.1 s apart, over
        // about 1.6 s, longer than the 1 s limit, so output on either stream must reset the
        // silence.
        FakeTool tool("for i in 1 2 3 4 5 6 7 8; do printf '#' >&2; sleep 0.1; printf x; sleep "
                      "0.1; done; exit 0");
        const Outcome outcome = flash(tool.paths, "COM3", 1s);
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or("")));
        check_bar_at_rest(outcome);
    }

    // avrdude that waits for an answer prints its complaint only every 5 s:
    // the default limit must leave a run with such a pause alone.
    void pause_of_a_healthy_run_is_left_alone() {
        // One complaint followed by 6 s of silence passes only if PROGRAMMER_SILENCE_LIMIT is
        // longer than that pause.
        FakeTool tool("printf 'avrdude: butterfly_recv(): programmer is not responding\\n' >&2\n"
                      "sleep 6; exit 0");
        const Outcome outcome = flash(tool.paths, "COM3");
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or("")));
        check_bar_at_rest(outcome);
    }
};

// A full application object is created, as the event loop behind the process runs needs.
QTEST_MAIN(TestFlash)
#include "test_flash.moc"
