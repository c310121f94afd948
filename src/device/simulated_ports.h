// The ports of the device simulator (tests/fixtures/device_sim.py) in place
// of the system's: it lists its pseudo-terminals, under stable names, in a
// JSON file that it keeps current. Built only with UPDATER_SIMULATED_PORTS,
// for tests and the demo; the shipped program never has it.
#pragma once

#include "ports.h"

// Lists the ports named in `ports_file` ({"ports": [{"name", "description",
// "vid", "pid"}]}, the USB identifiers optional and in hexadecimal, "2341";
// no ports while it is missing or unreadable) and touches them as real ports.
SerialPorts simulated_ports(const QString& ports_file);
