// The 1200 bit/s touch that restarts the device into its bootloader, done
// with the platform's own serial calls: Qt's QSerialPort puts the old bit rate
// back before the line drops, so the device would never see 1200 bit/s.
// Free of Qt, so that a bare test program can carry it.
#pragma once

#include <string>

// Opens the port `name` (UTF-8: "COM5", "\\.\COM12" or "/dev/ttyACM0"), sets
// 1200 bit/s and closes it at once, sending nothing. A port that is missing,
// busy or refused is left alone; never fails.
void touch_serial_port(const std::string& name);
