/*
 * Finds the device's serial port, sends the touch that restarts it into its bootloader, and waits
 * for the bootloader's port. Every lookup goes through a SerialPorts value, whose list, touch and
 * permitted functions system_ports fills from Qt's port listing and touch.h. Time goes through a
 * PollClock, so the waits can run on other lists and clocks. The waits take a set of names such as
 * get_ports returns and treat a name outside it as new. forget_gone lets a name that drops out and
 * comes back count as new too.
 */
#include "ports.h"

#include "device/device_ids.h"
#include "touch.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <algorithm>
#include <array>
#include <exception>
#include <thread>

namespace {

// Compared case-sensitively, as the device and its clones describe themselves.
constexpr std::array DEVICE_MARKS = {"Arduino", "USB Serial", "Leonardo"};

// Matches a substring, so "Arduino Leonardo" matches "Arduino"; the first mark found decides.
bool is_device(const QString& description) {
    for (const char* mark : DEVICE_MARKS)
        if (description.contains(QLatin1String(mark), Qt::CaseSensitive))
            return true;
    return false;
}

// A port without an identity never matches here.
bool has_device_id(const PortInfo& port) {
    return port.usb && std::ranges::find(DEVICE_USB_IDS, *port.usb) != DEVICE_USB_IDS.end();
}

bool has_any_id(const std::vector<PortInfo>& ports) {
    return std::ranges::any_of(ports, [](const PortInfo& port) { return port.usb.has_value(); });
}

// The first in list order, when several ports show the bootloader's identity.
std::optional<QString> first_bootloader(const std::vector<PortInfo>& ports) {
    const auto found = std::ranges::find_if(ports, is_bootloader);
    return found == ports.end() ? std::nullopt : std::optional(found->name);
}

// Forgets the old names that `present` no longer holds: such a name that
// comes back is another port, or the device back under its own name.
void forget_gone(std::set<QString>& old, const std::vector<PortInfo>& present) {
    // Old {COM3, COM5} with only COM3 present drops COM5, so COM5 reappearing later is taken as
    // new.
    std::erase_if(old, [&present](const QString& name) {
        return std::ranges::none_of(present, [&name](const PortInfo& p) { return p.name == name; });
    });
}

int seconds_left(std::chrono::steady_clock::duration left) {
    using namespace std::chrono;
    // Rounds up: 59.1 s left shows 60, and 0.2 s shows 1. The waits call this only while time is
    // left, so it never gives 0.
    return int(ceil<seconds>(left).count());
}

// On Windows the listed name ("COM5") is what avrdude takes and the user
// knows; on Linux and macOS only the device path ("/dev/ttyACM0") opens the
// port, for avrdude as for open().
QString port_name(const QSerialPortInfo& info) {
#ifdef Q_OS_WIN
    return info.portName();
#else
    return info.systemLocation();
#endif
}

std::optional<UsbId> usb_id(const QSerialPortInfo& info) {
    // Both identifiers are needed; with one missing, the port is judged by its description
    // instead.
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier())
        return std::nullopt;
    return UsbId{.vendor = info.vendorIdentifier(), .product = info.productIdentifier()};
}

std::vector<PortInfo> list_system_ports() {
    std::vector<PortInfo> result;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        result.push_back({port_name(info), info.description(), usb_id(info)});
    return result;
}

} // namespace

SerialPorts system_ports() {
    return {.list = list_system_ports, .touch = touch_port, .permitted = port_permitted};
}

void touch_port(const QString& name) {
    touch_serial_port(name.toStdString());
}

bool port_permitted(const QString& name) {
    return serial_port_permitted(name.toStdString());
}

PollClock real_clock() {
    return {.now = [] { return std::chrono::steady_clock::now(); },
            .sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }};
}

std::set<QString> get_ports(const SerialPorts& ports) {
    std::set<QString> names;
    for (const PortInfo& port : ports.list())
        names.insert(port.name);
    return names;
}

bool is_bootloader(const PortInfo& port) {
    return port.usb && std::ranges::find(BOOTLOADER_USB_IDS, *port.usb) != BOOTLOADER_USB_IDS.end();
}

std::optional<PortInfo> find_device_port(const std::vector<PortInfo>& ports) {
    // By identity first: another board that Windows also calls "USB Serial
    // Device" may be listed before the device, and a touch may reset it. A
    // port whose identity is another's is never the device.
    for (const PortInfo& port : ports)
        if (has_device_id(port))
            return port;
    // This second pass takes only ports without an identity, so a port with another device's
    // identity is skipped.
    for (const PortInfo& port : ports)
        if (!port.usb && is_device(port.description))
            return port;
    return std::nullopt;
}

std::optional<QString> find_device(const std::vector<PortInfo>& ports) {
    const auto port = find_device_port(ports);
    return port ? std::optional(port->name) : std::nullopt;
}

std::optional<QString> find_device(const SerialPorts& ports) {
    return find_device(ports.list());
}

void trigger_bootloader(const SerialPorts& ports, const QString& port) {
    try {
        ports.touch(port);
    } catch (const std::exception&) {
        // A touch that did not work shows as no new port appearing.
    }
}

std::optional<QString> wait_for_new_port(const SerialPorts& ports,
                                         const std::set<QString>& old_ports,
                                         std::chrono::milliseconds timeout,
                                         const PollClock& clock) {
    // Copied, because forget_gone removes names from it between polls.
    std::set<QString> old = old_ports;
    const auto start = clock.now();
    // The first poll comes at once. With the defaults, 10 s and 300 ms, that is at most about 34
    // polls.
    while (clock.now() - start < timeout) {
        const std::vector<PortInfo> present = ports.list();
        if (auto bootloader = first_bootloader(present))
            return bootloader;
        // The first unknown name in list order is taken, whatever its description.
        for (const PortInfo& port : present)
            if (!old.contains(port.name))
                return port.name;
        forget_gone(old, present);
        clock.sleep(NEW_PORT_POLL);
    }
    return std::nullopt;
}

ResetWait wait_for_bootloader(const SerialPorts& ports, const std::set<QString>& old_ports,
                              const std::function<void(int seconds_left)>& tick,
                              std::chrono::milliseconds timeout, const PollClock& clock) {
    ResetWait result;
    std::set<QString> old = old_ports;
    const auto start = clock.now();
    // The first pass uses start as its time without asking the clock again; later passes read the
    // clock.
    for (auto now = start; now - start < timeout; now = clock.now()) {
        tick(seconds_left(timeout - (now - start)));
        const std::vector<PortInfo> present = ports.list();
        // A port is added the first time its name shows, and later listings of that name leave its
        // first entry as it was.
        for (const PortInfo& port : present)
            if (std::ranges::none_of(result.seen,
                                     [&port](const PortInfo& p) { return p.name == port.name; }))
                result.seen.push_back(port);
        result.port = first_bootloader(present);
        if (result.port)
            return result;
        // Where the platform gives identities the bootloader shows its own.
        if (!has_any_id(present))
            for (const PortInfo& port : present)
                if (!old.contains(port.name) && is_device(port.description)) {
                    // Reached only when no listed port has any identity: the port must be new and
                    // describe a device of this kind.
                    result.port = port.name;
                    return result;
                }
        forget_gone(old, present);
        clock.sleep(RESET_POLL);
    }
    return result;
}

ResetWait await_reset_button(const SerialPorts& ports, const std::set<QString>& old_ports,
                             const Progress& progress, std::chrono::milliseconds timeout,
                             const PollClock& clock) {
    // busy is held until the wait returns or throws.
    const BusyBar busy(progress);
    // −1 matches no count, since the count is always at least 1, so the first tick always logs.
    int shown = -1;
    return wait_for_bootloader(
        ports, old_ports,
        [&](int seconds) {
            if (seconds == shown) // a screen reader reads out every text logged
                return;
            shown = seconds;
            // %Ln takes seconds as the count that picks the plural form.
            progress.log(QCoreApplication::translate(
                "Ports", "Press the reset button on your device (%Ln s)", nullptr, seconds));
        },
        timeout, clock);
}

bool wait_until_permitted(const SerialPorts& ports, const QString& port,
                          std::chrono::milliseconds limit, const PollClock& clock) {
    // An empty permitted function means the port may always be opened, with no wait.
    if (!ports.permitted)
        return true;
    const auto start = clock.now();
    // Asks at once. With 2 s and 50 ms, about 40 checks are made; false comes only after a failed
    // check past the limit.
    while (!ports.permitted(port)) {
        if (clock.now() - start >= limit)
            return false;
        clock.sleep(PERMISSION_POLL);
    }
    return true;
}
