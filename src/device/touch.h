// The 1200 bit/s touch that restarts the device into its bootloader, done
// with the platform's own serial calls: Qt's QSerialPort puts the old bit rate
// back before the line drops, so the device would never see 1200 bit/s. And
// whether this user may open a port yet. Free of Qt, so that a bare test
// program can carry it.
#pragma once

#include <string>

// Opens the port `name` (UTF-8: "COM5", "\\.\COM12" or "/dev/ttyACM0"), sets
// 1200 bit/s and closes it at once, sending nothing. A port that is missing,
// busy or refused is left alone; never fails.
void touch_serial_port(const std::string& name);

// False only while the port exists and this user lacks the right to read and
// write it, as on Linux in the moment before udev gives a new port to the
// user at the seat. Looks without opening the port, so the device sees
// nothing. Always true on Windows, which lists a port only once it opens.
bool serial_port_permitted(const std::string& name);
