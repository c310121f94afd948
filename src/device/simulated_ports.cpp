#include "simulated_ports.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::vector<PortInfo> read_ports(const QString& ports_file) {
    QFile file(ports_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<PortInfo> result;
    for (const QJsonValue port : QJsonDocument::fromJson(file.readAll())["ports"].toArray()) {
        const QString name = port["name"].toString();
        if (!name.isEmpty())
            result.push_back({name, port["description"].toString()});
    }
    return result;
}

} // namespace

SerialPorts simulated_ports(const QString& ports_file) {
    return {.list = [ports_file] { return read_ports(ports_file); }, .touch = touch_port};
}
