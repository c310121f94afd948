// Writing the firmware file into the device through avrdude, which talks to
// the bootloader on the given port. The progress shows its busy animation
// while the tool runs.
#pragma once

#include "common/paths.h"
#include "common/progress.h"

#include <QString>
#include <QStringList>
#include <chrono>

// A tool that has written nothing for this long is taken to hang: avrdude
// spins for ever when the device goes away during a write. Healthy runs print
// progress every few tens of milliseconds and error lines at least every 5 s.
constexpr std::chrono::milliseconds PROGRAMMER_SILENCE_LIMIT{30'000};

// The tool's arguments after its path, each one item, nothing quoted. On
// Windows a file path that the ANSI code page cannot hold is given in its
// short form (ansi_path_win32.h); fails, saying why, when it has none.
QStringList programmer_arguments(const ResourcePaths& paths, const QString& port);

// Fails, naming the file, unless the tool may be run and its configuration
// read: found before the device is touched, a missing avrdude (antivirus
// tools quarantine it) leaves the device as it was.
void check_programmer(const ResourcePaths& paths);

// Runs the tool on `port` and waits for it. Fails with the platform's message
// when it cannot start, with its standard error when it exits with a status
// other than 0, and with its standard error and a line of explanation when
// it crashed or had to be ended: a DetailedFailure, whose details say what it
// means when the tool could not open the port. Blocks while the tool runs.
void flash_device(const ResourcePaths& paths, const QString& port, const Progress& progress,
                  std::chrono::milliseconds silence_limit = PROGRAMMER_SILENCE_LIMIT);
