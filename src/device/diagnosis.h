// What the user is told to check when the update cannot reach the device:
// the ports the program saw when none of them was the device, what it means
// when avrdude could not open the port or got no answer from the bootloader,
// and what to do when the reset button brought no bootloader. The error box
// shows this under "Show Details…"; its text stays the failure's message.
#pragma once

#include "device/ports.h"

#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

// A failure with more to say than its message, for the box's details.
struct DetailedFailure : std::runtime_error {
    DetailedFailure(const QString& message, QString details, bool recoverable = false)
        : std::runtime_error(message.toStdString()), details(std::move(details)),
          recoverable(recoverable) {}
    QString details; // may be empty
    // Whether the device may still be reached through its reset button: it
    // was not found, or the programmer ran and failed.
    bool recoverable = false;
};

// Whose causes the texts name.
enum class Platform { Linux, Windows, Other };
#if defined(Q_OS_LINUX)
inline constexpr Platform THIS_PLATFORM = Platform::Linux;
#elif defined(Q_OS_WIN)
inline constexpr Platform THIS_PLATFORM = Platform::Windows;
#else
inline constexpr Platform THIS_PLATFORM = Platform::Other;
#endif

// Every port listed, with its description and USB identity where known (or
// "No serial ports are present."), then the usual causes on `platform`.
QString no_device_details(const std::vector<PortInfo>& ports, Platform platform = THIS_PLATFORM);

// How the system words the refusals that avrdude reports when it cannot
// open a port. An empty text is never found.
struct RefusalWords {
    QString no_permission;
    QString busy;
};
// This system's: strerror()'s English on Linux (avrdude sets no locale), and
// on Windows the system's own text for "access denied", in its language,
// which is what Windows says about a port that another program holds.
RefusalWords refusal_words();

// The line that explains avrdude's `errors` when they say that it could not
// open the port for lack of permission or because another program holds
// it; empty for anything else.
QString port_open_hint(const QString& errors, Platform platform = THIS_PLATFORM,
                       const RefusalWords& words = refusal_words());

// The line that explains avrdude's `errors` when they say that nothing
// answered as the bootloader ("programmer is not responding", a signature
// of all zeros or all ones): a device whose firmware is broken, reached
// through "Recover". Empty for anything else.
QString no_answer_hint(const QString& errors);

// What explains avrdude's `errors`, if anything does: port_open_hint(), else
// no_answer_hint().
QString programmer_hint(const QString& errors, Platform platform = THIS_PLATFORM,
                        const RefusalWords& words = refusal_words());

// The details of "No device entered its bootloader": how to press the reset
// button, then every port seen during the wait (or that none was).
QString no_bootloader_details(const std::vector<PortInfo>& seen);
