#include "simulated_ports.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// One to four hexadecimal digits, as lsusb and udev write them ("2341").
std::optional<quint16> hex_id(const QJsonValue& value) {
    const QString text = value.toString();
    const auto is_hex = [](QChar c) {
        return QStringLiteral("0123456789abcdefABCDEF").contains(c);
    };
    if (text.isEmpty() || text.size() > 4 || !std::ranges::all_of(text, is_hex))
        return std::nullopt;
    return quint16(text.toUInt(nullptr, 16));
}

std::optional<UsbId> usb_id(const QJsonValue& port) {
    const auto vendor = hex_id(port["vid"]);
    const auto product = hex_id(port["pid"]);
    if (!vendor || !product)
        return std::nullopt;
    return UsbId{.vendor = *vendor, .product = *product};
}

std::vector<PortInfo> read_ports(const QString& ports_file) {
    QFile file(ports_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<PortInfo> result;
    for (const QJsonValue port : QJsonDocument::fromJson(file.readAll())["ports"].toArray()) {
        const QString name = port["name"].toString();
        if (!name.isEmpty())
            result.push_back({name, port["description"].toString(), usb_id(port)});
    }
    return result;
}

} // namespace

SerialPorts simulated_ports(const QString& ports_file) {
    return {.list = [ports_file] { return read_ports(ports_file); },
            .touch = touch_port,
            .permitted = port_permitted};
}
