// The device simulator (tests/fixtures/device_sim.py) run for the life of an
// object, and a resource directory holding the system's avrdude and its
// configuration, for tests that program the simulated device for real.
#pragma once

#include "common/paths.h"
#include "device/ports.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The simulator in its own temporary directory; it ends when we close its input.
struct Simulator {
    QTemporaryDir dir;
    QProcess process;

    explicit Simulator(const QStringList& options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Waits for the simulator to publish its ports.
    bool ready();
    [[nodiscard]] SerialPorts ports() const;
    [[nodiscard]] QString port(const char* name) const;
    // Written by the simulator when the programmer leaves the bootloader.
    [[nodiscard]] QByteArray flash() const;
    // A press of the board's reset button.
    void press_reset();
    // Each open of a port that the simulator saw and each touch, one line
    // each ("ttyACM0 opened", "ttyACM0 touched").
    [[nodiscard]] QStringList port_log() const;
    // With the fault other-device: each open of the other board's port and
    // each bit rate set on it, one line each.
    [[nodiscard]] QStringList other_device_log() const;
};

// A resource directory holding the system's avrdude, its configuration and
// the firmware file.
struct Resources {
    QTemporaryDir root;
    ResourcePaths paths;

    explicit Resources(const QByteArray& hex = {}, bool with_conf = true);
};

// avrdude's own standard error for the update's command line on `port`, run
// directly.
QByteArray direct_errors(const ResourcePaths& paths, const QString& port);

QByteArray read_file(const QString& path);
bool write_file(const QString& path, const QByteArray& data);
