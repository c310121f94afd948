/*
 * Builds the translated texts for the error box's details from what the update saw: lists of
 * serial ports with their USB identities, the causes worth checking on each platform, and hints
 * chosen by matching avrdude's error output against fixed phrases and the system's wording for a
 * refused port. The texts are marked with QT_TRANSLATE_NOOP and translated only when used, under
 * the one context "Diagnosis". programmer_hint() tries the port-open hint before the no-answer
 * hint, so a port that could not be opened is explained as that.
 */
#include "diagnosis.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable
#endif
#include <windows.h>
#endif

namespace {

// The texts below are translated where they are used.
const char* const NO_PORTS = QT_TRANSLATE_NOOP("Diagnosis", "No serial ports are present.");

// Shown on every platform; causes() adds at most one platform line after it.
const char* const CABLE_CAUSE = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "- A data cable: a charge-only cable powers the device but gives it no serial port.");
const char* const LINUX_CAUSE = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "- On Linux, the right to use the port: the korvane-updater package's udev rule gives it "
    "to the user at the seat (plug the device in again after installing), or join the dialout "
    "group and log in again.");
const char* const WINDOWS_CAUSE = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "- In Device Manager, the device under \"Ports (COM & LPT)\": with a warning sign, or "
    "listed as an unknown device, its driver is missing.");

const char* const PERMISSION_HINT = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "This user may not open the port: the korvane-updater package's udev rule gives it to the "
    "user at the seat (plug the device in again after installing), or join the dialout group "
    "and log in again.");
const char* const LINUX_BUSY_HINT = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "Another program holds the port: ModemManager probes a new port for a few seconds (the "
    "korvane-updater package's udev rule keeps it away), or a serial monitor has it open. "
    "Close it, or wait a moment, and try again.");
const char* const WINDOWS_BUSY_HINT = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "Another program holds the port, such as a serial monitor or another firmware tool: close "
    "it and try again.");

const char* const NO_ANSWER_HINT = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "The device did not answer as its bootloader does: its firmware may be broken, for "
    "instance by an update that was interrupted. \"Recover\" can still reach it: press it, "
    "then the reset button on the device.");

const char* const RESET_ADVICE = QT_TRANSLATE_NOOP(
    "Diagnosis",
    "Press the reset button on the device once, or on some boards twice quickly, while it is "
    "connected with a data cable (a charge-only cable gives it no serial port). Its bootloader "
    "then waits about 8 seconds for the update. Try again with \"Update Firmware\".");

// avrdude's words for a bootloader that did not answer: no reply at all, or
// a signature read from nothing (all zeros or all ones).
const QStringList NO_ANSWER = {QStringLiteral("programmer is not responding"),
                               QStringLiteral("Device signature = 0x000000"),
                               QStringLiteral("Device signature = 0xffffff")};

// avrdude 7.1 says "cannot open port", older ones "can't open device".
const QStringList OPEN_FAILURES = {QStringLiteral("cannot open port"),
                                   QStringLiteral("can't open device")};

// The context must be the same "Diagnosis" that the QT_TRANSLATE_NOOP marks use, or these texts
// are not found in the translation.
QString translated(const char* text) {
    return QCoreApplication::translate("Diagnosis", text);
}

QString usb_text(const UsbId& id) {
    // Four lowercase hex digits, zero-padded: vendor 0x2341 and product 0x43 give "USB 2341:0043".
    const auto hex = [](quint16 n) { return QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')); };
    return QStringLiteral("USB %1:%2").arg(hex(id.vendor), hex(id.product));
}

QString port_line(const PortInfo& port) {
    // A port without a description still gets a line, such as "  COM3: (no description) (USB
    // 2341:0043)".
    QString line =
        QStringLiteral("  %1: %2")
            .arg(port.name, port.description.isEmpty()
                                ? QCoreApplication::translate("Diagnosis", "(no description)")
                                : port.description);
    if (port.usb)
        line += QStringLiteral(" (%1)").arg(usb_text(*port.usb));
    return line;
}

// Platform::Other gets only the heading and the cable cause.
QStringList causes(Platform platform) {
    QStringList lines{QCoreApplication::translate("Diagnosis", "What to check:"),
                      translated(CABLE_CAUSE)};
    if (platform == Platform::Linux)
        lines << translated(LINUX_CAUSE);
    else if (platform == Platform::Windows)
        lines << translated(WINDOWS_CAUSE);
    return lines;
}

// avrdude's line that says it could not open the port, if any.
QString open_failure_line(const QString& errors) {
    // Only the first matching line is returned, and matching is case-sensitive; a trailing "\r"
    // stays on the line but does not stop contains().
    for (const QString& line : errors.split(QLatin1Char('\n')))
        for (const QString& failure : OPEN_FAILURES)
            if (line.contains(failure))
                return line;
    return {};
}

bool says(const QString& line, const QString& words) {
    // QString::contains() finds an empty string in any line, so without this guard an empty
    // refusal text would match every open failure.
    return !words.isEmpty() && line.contains(words);
}

#ifdef Q_OS_WIN
// The system's text for an error code, as avrdude gets it: FormatMessageA in
// the system's language and its ANSI code page, read back as the program
// reads avrdude's output.
QString system_message(DWORD code) {
    char* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text; it is copied into a
    // QString before LocalFree releases it.
    const DWORD size = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                      reinterpret_cast<LPSTR>(&text), 0, nullptr);
    // An empty result makes says() match nothing, so the busy hint is simply not offered.
    if (size == 0 || text == nullptr)
        return {};
    // trimmed() drops the line break that ends the system text, so the message can be found inside
    // a single avrdude line.
    const QString message = QString::fromLocal8Bit(text, qsizetype(size)).trimmed();
    LocalFree(text);
    return message;
}
#endif

} // namespace

// No ports gives "No serial ports are present.", a blank line, then the causes; one port gives the
// heading, its line, a blank line and the causes.
QString no_device_details(const std::vector<PortInfo>& ports, Platform platform) {
    QStringList lines;
    if (ports.empty())
        lines << translated(NO_PORTS);
    else
        lines << QCoreApplication::translate("Diagnosis", "Serial ports present:");
    for (const PortInfo& port : ports)
        lines << port_line(port);
    // The empty QString becomes a blank line in the join, separating the ports from the causes.
    lines << QString() << causes(platform);
    return lines.join(QLatin1Char('\n'));
}

// The reset advice always comes first, followed by a blank line.
QString no_bootloader_details(const std::vector<PortInfo>& seen) {
    QStringList lines{translated(RESET_ADVICE), QString()};
    if (seen.empty())
        lines << QCoreApplication::translate("Diagnosis",
                                             "No serial port was present during the wait.");
    else
        lines << QCoreApplication::translate("Diagnosis", "Serial ports seen during the wait:");
    for (const PortInfo& port : seen)
        lines << port_line(port);
    return lines.join(QLatin1Char('\n'));
}

QString no_answer_hint(const QString& errors) {
    // The whole output is searched case-insensitively, so "Device signature = 0xFFFFFF" matches as
    // well.
    const bool silent = std::ranges::any_of(NO_ANSWER, [&errors](const QString& words) {
        return errors.contains(words, Qt::CaseInsensitive);
    });
    return silent ? translated(NO_ANSWER_HINT) : QString();
}

QString programmer_hint(const QString& errors, Platform platform, const RefusalWords& words) {
    const QString open_hint = port_open_hint(errors, platform, words);
    // A port that could not be opened never reached the bootloader, so its hint takes precedence
    // over the no-answer hint.
    return open_hint.isEmpty() ? no_answer_hint(errors) : open_hint;
}

RefusalWords refusal_words() {
#ifdef Q_OS_WIN
    // Windows has no separate permission wording here; port_open_hint() checks no_permission only
    // on Linux.
    return {.no_permission = {}, .busy = system_message(ERROR_ACCESS_DENIED)};
#else
    return {.no_permission = QStringLiteral("Permission denied"),
            .busy = QStringLiteral("Device or resource busy")};
#endif
}

// Permission is checked before busy on Linux; Platform::Other never gets a hint. For example, on
// Linux "cannot open port /dev/ttyACM0: Device or resource busy" yields the busy hint.
QString port_open_hint(const QString& errors, Platform platform, const RefusalWords& words) {
    const QString line = open_failure_line(errors);
    if (line.isEmpty())
        return {};
    if (platform == Platform::Linux && says(line, words.no_permission))
        return translated(PERMISSION_HINT);
    if (platform == Platform::Linux && says(line, words.busy))
        return translated(LINUX_BUSY_HINT);
    if (platform == Platform::Windows && says(line, words.busy))
        return translated(WINDOWS_BUSY_HINT);
    return {};
}
