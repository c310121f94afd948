#include "ports.h"

#include "touch.h"

#include <QSerialPortInfo>
#include <array>
#include <exception>
#include <thread>

namespace {

// Compared case-sensitively, as the device and its clones describe themselves.
constexpr std::array DEVICE_MARKS = {"Arduino", "USB Serial", "Leonardo"};

bool is_device(const QString& description) {
    for (const char* mark : DEVICE_MARKS)
        if (description.contains(QLatin1String(mark), Qt::CaseSensitive))
            return true;
    return false;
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

std::vector<PortInfo> list_system_ports() {
    std::vector<PortInfo> result;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        result.push_back({port_name(info), info.description()});
    return result;
}

} // namespace

SerialPorts system_ports() {
    return {.list = list_system_ports, .touch = touch_port};
}

void touch_port(const QString& name) {
    touch_serial_port(name.toStdString());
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

std::optional<QString> find_device(const SerialPorts& ports) {
    for (const PortInfo& port : ports.list())
        if (is_device(port.description))
            return port.name;
    return std::nullopt;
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
    // On Linux the bootloader comes back under the device's own name: a name
    // that a poll no longer sees stops being old, so its return counts as new.
    std::set<QString> old = old_ports;
    const auto start = clock.now();
    while (clock.now() - start < timeout) {
        const std::set<QString> present = get_ports(ports);
        for (const QString& name : present)
            if (!old.contains(name))
                return name;
        std::erase_if(old, [&present](const QString& name) { return !present.contains(name); });
        clock.sleep(NEW_PORT_POLL);
    }
    return std::nullopt;
}
