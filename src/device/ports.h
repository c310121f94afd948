// Finding the device among the serial ports, the 1200 bit/s touch that
// restarts it into its bootloader, and the wait for the bootloader's port.
//
// The ports are reached through a small seam, SerialPorts: the program uses
// the system's ports, tests and the demo put in their own list. A port name is
// the text that opens the port and is handed to the programmer tool.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <vector>

struct PortInfo {
    QString name;
    QString description;
};

struct SerialPorts {
    // The ports present now, in the platform's order.
    std::function<std::vector<PortInfo>()> list;
    // Opens `name` at 1200 bit/s and closes it; never fails.
    std::function<void(const QString& name)> touch;
};

// The system's serial ports: Qt SerialPort lists them, touch_port() touches.
SerialPorts system_ports();

// The touch done with the platform's own calls. Qt's QSerialPort cannot be
// used: it restores the old bit rate on close, before the line drops, so the
// device never sees 1200 bit/s at the moment that would restart it.
void touch_port(const QString& name);

// How wait_for_new_port() tells time; tests put in a clock of their own.
struct PollClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};
PollClock real_clock();

constexpr std::chrono::milliseconds NEW_PORT_LIMIT{10'000};
constexpr std::chrono::milliseconds NEW_PORT_POLL{300};

std::set<QString> get_ports(const SerialPorts& ports);

// The first listed port whose description names a device of our kind.
std::optional<QString> find_device(const SerialPorts& ports);

void trigger_bootloader(const SerialPorts& ports, const QString& port);

// A port present now that is not in `old_ports`, polling at once and then
// every NEW_PORT_POLL while less than `timeout` has passed; nothing if none
// appeared in time. An old port that a poll no longer sees counts as new
// when it comes back (the bootloader under the device's own name).
std::optional<QString> wait_for_new_port(const SerialPorts& ports,
                                         const std::set<QString>& old_ports,
                                         std::chrono::milliseconds timeout = NEW_PORT_LIMIT,
                                         const PollClock& clock = real_clock());
