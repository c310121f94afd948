#include "device_simulator.h"

#include "device/flash.h"
#include "device/simulated_ports.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int READY_WAIT_MS = 10'000;
constexpr int END_WAIT_MS = 5'000;
constexpr int TOOL_WAIT_MS = 60'000;

} // namespace

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write_file(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

Simulator::Simulator(const QStringList& options) {
    process.start("python3", QStringList{DEVICE_SIM, dir.path()} + options);
}

Simulator::~Simulator() {
    process.closeWriteChannel();
    if (!process.waitForFinished(END_WAIT_MS))
        process.kill();
    process.waitForFinished();
}

bool Simulator::ready() {
    while (!process.canReadLine())
        if (!process.waitForReadyRead(READY_WAIT_MS))
            return false;
    return process.readLine() == "ready\n";
}

SerialPorts Simulator::ports() const {
    return simulated_ports(dir.filePath("ports.json"));
}

QString Simulator::port(const char* name) const {
    return dir.filePath(name);
}

QByteArray Simulator::flash() const {
    return read_file(dir.filePath("flash.bin"));
}

void Simulator::press_reset() {
    process.write("reset\n");
    process.waitForBytesWritten();
}

QStringList Simulator::port_log() const {
    return QString::fromUtf8(read_file(dir.filePath("ports.log"))).split('\n', Qt::SkipEmptyParts);
}

QStringList Simulator::other_device_log() const {
    return QString::fromUtf8(read_file(dir.filePath("other-device.log")))
        .split('\n', Qt::SkipEmptyParts);
}

Resources::Resources(const QByteArray& hex, bool with_conf) {
    const QString dir = root.filePath("Korvane Updater");
    QDir().mkpath(dir);
    paths = resource_paths(dir);
    QFile::link(AVRDUDE_PROGRAM, paths.AVRDUDE_PATH);
    if (with_conf)
        QFile::link(AVRDUDE_SYSTEM_CONF, paths.AVRDUDE_CONF);
    write_file(paths.HEX_FILE, hex);
}

QByteArray direct_errors(const ResourcePaths& paths, const QString& port) {
    QProcess tool;
    tool.start(paths.AVRDUDE_PATH, programmer_arguments(paths, port));
    tool.waitForFinished(TOOL_WAIT_MS);
    return tool.readAllStandardError();
}
