// Finding the device among the serial ports, the 1200 bit/s touch that
// restarts it into its bootloader, and the wait for the bootloader's port:
// after the touch, or after the user has pressed the reset button of a device
// whose firmware is broken. The device is known by its USB identity
// (device_ids.cmake), and where the platform gives none by its port's
// description: Windows calls every USB serial device "USB Serial Device",
// and opening another one at 1200 bit/s may reset it.
//
// The ports are reached through a small seam, SerialPorts: the program uses
// the system's ports, tests and the demo put in their own list. A port name is
// the text that opens the port and is handed to the programmer tool.
#pragma once

#include "common/progress.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <vector>

// A USB device's vendor and product identifiers.
struct UsbId {
    quint16 vendor = 0;
    quint16 product = 0;
    friend bool operator==(const UsbId&, const UsbId&) = default;
};

struct PortInfo {
    QString name;
    QString description;
    std::optional<UsbId> usb = {}; // a USB device's port, where the platform tells
};

struct SerialPorts {
    // The ports present now, in the platform's order.
    std::function<std::vector<PortInfo>()> list;
    // Opens `name` at 1200 bit/s and closes it; never fails.
    std::function<void(const QString& name)> touch;
    // Whether this user may open `name` yet; empty: always.
    std::function<bool(const QString& name)> permitted = {};
};

// The system's serial ports: Qt SerialPort lists them, touch_port() touches.
SerialPorts system_ports();

// The touch done with the platform's own calls. Qt's QSerialPort cannot be
// used: it restores the old bit rate on close, before the line drops, so the
// device never sees 1200 bit/s at the moment that would restart it.
void touch_port(const QString& name);
// Whether this user may open the port yet (serial_port_permitted, touch.h).
bool port_permitted(const QString& name);

// How wait_for_new_port() tells time; tests put in a clock of their own.
struct PollClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};
PollClock real_clock();

constexpr std::chrono::milliseconds NEW_PORT_LIMIT{10'000};
constexpr std::chrono::milliseconds NEW_PORT_POLL{300};
// The wait for the user's press of the reset button; the bootloader stays
// about 8 s once started, so it is looked for often.
constexpr std::chrono::milliseconds RESET_LIMIT{60'000};
constexpr std::chrono::milliseconds RESET_POLL{100};
// udev gives a new port to the user a moment after the port shows.
constexpr std::chrono::milliseconds PERMISSION_LIMIT{2'000};
constexpr std::chrono::milliseconds PERMISSION_POLL{50};

std::set<QString> get_ports(const SerialPorts& ports);

// Whether the port shows the USB identity of the device in its bootloader.
bool is_bootloader(const PortInfo& port);

// The first listed port whose USB identity is the device's, in its firmware
// or its bootloader; when no port has such an identity, the first without
// any identity whose description names a device of our kind.
std::optional<PortInfo> find_device_port(const std::vector<PortInfo>& ports);
std::optional<QString> find_device(const std::vector<PortInfo>& ports);
std::optional<QString> find_device(const SerialPorts& ports);

void trigger_bootloader(const SerialPorts& ports, const QString& port);

// The bootloader's port after the touch, polling at once and then every
// NEW_PORT_POLL while less than `timeout` has passed; nothing if none
// appeared in time. A port with the bootloader's identity is taken at the
// first poll that lists it, whatever its name: the bootloader can leave and
// come back under the device's own name between two polls. Otherwise a port
// that is not in `old_ports`, where an old port that a poll no longer sees
// counts as new when it comes back.
std::optional<QString> wait_for_new_port(const SerialPorts& ports,
                                         const std::set<QString>& old_ports,
                                         std::chrono::milliseconds timeout = NEW_PORT_LIMIT,
                                         const PollClock& clock = real_clock());

struct ResetWait {
    std::optional<QString> port; // the bootloader's; nothing when none came
    std::vector<PortInfo> seen;  // every port listed during the wait, once each
};

// The bootloader's port after the user has pressed the reset button: a port
// with the bootloader's identity, or where the platform gives no identities
// a port that names the device and is not in `old_ports` (an old one that a
// poll no longer saw counts as new when it comes back). Polls at once and
// every RESET_POLL while less than `timeout` has passed; before each poll
// `tick` is told the whole seconds left, rounded up. What `tick` throws
// passes.
ResetWait wait_for_bootloader(const SerialPorts& ports, const std::set<QString>& old_ports,
                              const std::function<void(int seconds_left)>& tick,
                              std::chrono::milliseconds timeout = RESET_LIMIT,
                              const PollClock& clock = real_clock());

// The same wait as the user sees it: the bar busy throughout, and "Press
// the reset button on your device (N s)" with the seconds left, once each
// second. What `progress` throws passes.
ResetWait await_reset_button(const SerialPorts& ports, const std::set<QString>& old_ports,
                             const Progress& progress,
                             std::chrono::milliseconds timeout = RESET_LIMIT,
                             const PollClock& clock = real_clock());

// Waits while this user may not open `port` yet, up to `limit`, looking at
// once and then every PERMISSION_POLL; returns whether it may open it.
bool wait_until_permitted(const SerialPorts& ports, const QString& port,
                          std::chrono::milliseconds limit = PERMISSION_LIMIT,
                          const PollClock& clock = real_clock());
