#include "flash.h"

#include "device/diagnosis.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <optional>
#include <stdexcept>

#ifdef Q_OS_WIN
#include "ansi_path_win32.h"

#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable
#endif
#include <windows.h>
#endif

namespace {

// How often the watchdog looks at the tool while it runs.
constexpr std::chrono::milliseconds WATCH_STEP{100};

// avrdude writes its messages in the system's 8-bit encoding: UTF-8 here, the
// ANSI code page on Windows, where file names in them are in that page.
QString decoded(const QByteArray& bytes) {
    return QString::fromLocal8Bit(bytes);
}

QString with_line(QString text, const QString& line) {
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text + line;
}

void start(QProcess& tool, const ResourcePaths& paths, const QString& port) {
    tool.setProgram(paths.AVRDUDE_PATH);
    tool.setArguments(programmer_arguments(paths, port));
#ifdef Q_OS_WIN
    tool.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#endif
    tool.start(QIODevice::ReadOnly);
}

// Takes what the tool has written since the last look; tells whether it
// wrote anything. Standard output is read only to keep its pipe flowing.
bool collect(QProcess& tool, QByteArray& errors) {
    const QByteArray out = tool.readAllStandardOutput();
    const QByteArray err = tool.readAllStandardError();
    errors += err;
    return !out.isEmpty() || !err.isEmpty();
}

// Waits for the tool's end, reading both streams meanwhile so that it never
// blocks on a full pipe. Returns false when it fell silent and was ended.
bool wait_watched(QProcess& tool, QByteArray& errors, std::chrono::milliseconds silence_limit) {
    auto last_heard = std::chrono::steady_clock::now();
    while (!tool.waitForFinished(int(WATCH_STEP.count())) && tool.state() != QProcess::NotRunning) {
        const auto now = std::chrono::steady_clock::now();
        if (collect(tool, errors)) {
            last_heard = now;
        } else if (now - last_heard >= silence_limit) {
            tool.kill();
            tool.waitForFinished(-1);
            collect(tool, errors);
            return false;
        }
    }
    collect(tool, errors);
    return true;
}

// The failure message of one run, or an empty optional when it succeeded.
// Throws the platform's message when the tool does not start.
std::optional<QString> run_programmer(const ResourcePaths& paths, const QString& port,
                                      std::chrono::milliseconds silence_limit) {
    QProcess tool;
    start(tool, paths, port);
    if (!tool.waitForStarted(-1))
        throw std::runtime_error(tool.errorString().toStdString());
    QByteArray errors;
    if (!wait_watched(tool, errors, silence_limit))
        return with_line(decoded(errors),
                         QCoreApplication::translate(
                             "Flash", "The programmer stopped responding and was ended."));
    if (tool.exitStatus() == QProcess::CrashExit)
        return with_line(decoded(errors),
                         QCoreApplication::translate("Flash", "The programmer ended abnormally."));
    if (tool.exitCode() != 0 && errors.isEmpty()) // an empty error box would say nothing
        return QCoreApplication::translate("Flash", "The programmer failed with exit status %1.")
            .arg(tool.exitCode());
    if (tool.exitCode() != 0)
        return decoded(errors);
    return std::nullopt;
}

// A file path in the tool's arguments, as the tool can open it: avrdude
// reads its arguments in the ANSI code page on Windows.
QString tool_path(const QString& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(ansi_openable_path(path.toStdWString()));
#else
    return path;
#endif
}

// Where the user may find the file gone, the likely cause.
QString missing_file(const QString& what, const QString& path) {
    QString message = what.arg(path);
#ifdef Q_OS_WIN
    message += QLatin1Char('\n') +
               QCoreApplication::translate("Flash", "An antivirus program may have quarantined "
                                                    "it: restore it, or unpack the updater again.");
#endif
    return message;
}

// Throws, naming the file, when it is missing (`missing`) or there but not
// `usable` (`unusable`).
void check_file(const QFileInfo& file, bool usable, const QString& missing,
                const QString& unusable) {
    if (!file.exists())
        throw std::runtime_error(missing_file(missing, file.filePath()).toStdString());
    if (!usable)
        throw std::runtime_error(missing_file(unusable, file.filePath()).toStdString());
}

} // namespace

void check_programmer(const ResourcePaths& paths) {
    const QFileInfo tool(paths.AVRDUDE_PATH);
    check_file(tool, tool.isFile() && tool.isExecutable(),
               QCoreApplication::translate("Flash", "The programmer tool is missing: %1"),
               QCoreApplication::translate("Flash", "The programmer tool cannot be run: %1"));
    const QFileInfo conf(paths.AVRDUDE_CONF);
    check_file(
        conf, conf.isFile() && conf.isReadable(),
        QCoreApplication::translate("Flash", "The programmer's configuration file is missing: %1"),
        QCoreApplication::translate("Flash",
                                    "The programmer's configuration file cannot be read: %1"));
}

QStringList programmer_arguments(const ResourcePaths& paths, const QString& port) {
    return {
        QStringLiteral("-C"),
        tool_path(paths.AVRDUDE_CONF),
        QStringLiteral("-patmega32u4"),
        QStringLiteral("-cavr109"),
        QStringLiteral("-P") + port,
        QStringLiteral("-b57600"),
        QStringLiteral("-D"),
        QStringLiteral("-Uflash:w:") + tool_path(paths.HEX_FILE) + QStringLiteral(":i"),
    };
}

void flash_device(const ResourcePaths& paths, const QString& port, const Progress& progress,
                  std::chrono::milliseconds silence_limit) {
    progress.log(QCoreApplication::translate("Flash", "Flashing firmware..."));
    std::optional<QString> failure;
    {
        const BusyBar busy(progress);
        failure = run_programmer(paths, port, silence_limit);
    }
    // It ran and failed: the device may have a broken firmware now, which
    // "Recover" can still reach.
    if (failure)
        throw DetailedFailure(*failure, programmer_hint(*failure), true);
}
