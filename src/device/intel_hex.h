// The firmware file read as the Intel HEX image that avrdude writes into the
// device, before the device is touched: an error page, a download cut short
// or a build for a bigger chip fails here, saying what is wrong, instead of
// after the device has been reset into its bootloader.
//
// Allowed records: data (type 00), the end of file (01), and the extended
// segment (02) and extended linear (04) address records, whose base is added
// to the data's addresses; any base is allowed, as the data's end is what is
// checked. Start address records (03, 05) mean nothing to this device and
// are refused, as is any other type. Blank lines are skipped, CRLF line ends
// are allowed, hexadecimal digits may be of either case.
#pragma once

#include <QIODevice>
#include <QString>
#include <QtGlobal>

// The ATmega32U4's 32 KiB of flash end with its 4 KiB bootloader: the
// application is written below this address.
inline constexpr qint64 APPLICATION_END = 0x7000;

struct HexImage {
    qint64 data_bytes = 0; // in the data records, counted as often as they come
    qint64 end = 0;        // one past the highest address written; 0 when none is
};

// Reads Intel HEX text from `input` up to its end record. Throws
// std::runtime_error naming the first defect and its line ("line 3 has a
// wrong checksum"). Reads line by line, so that a large file that is not
// HEX fails at its first line.
HexImage read_intel_hex(QIODevice& input);

// Reads the file at `path` and checks that it fits below APPLICATION_END.
// Throws std::runtime_error with the user's message: "The downloaded file
// is not Intel HEX firmware: ...", "The firmware is larger than the
// device's 28 KiB application section: ...", or why it could not be read.
HexImage check_firmware_file(const QString& path);
