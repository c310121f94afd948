// Intel HEX text as a toolchain writes it, for tests that need firmware
// files of a given size or with a given defect.
#pragma once

#include <QByteArray>
#include <algorithm>

// One record with its checksum, and its line end.
inline QByteArray hex_record(int type, int address, const QByteArray& data = {}) {
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    int sum = 0;
    for (const char byte : bytes)
        sum += static_cast<quint8>(byte);
    bytes.append(char(-sum & 0xFF));
    return ':' + bytes.toHex().toUpper() + '\n';
}

inline const QByteArray HEX_END = hex_record(0x01, 0);

// `image` from `start`, in data records of 16 bytes, without an end record.
inline QByteArray hex_data(const QByteArray& image, int start = 0) {
    QByteArray text;
    for (qsizetype offset = 0; offset < image.size(); offset += 16)
        text += hex_record(0x00, int((start + offset) & 0xFFFF), image.mid(offset, 16));
    return text;
}

// A whole file holding `image` from address 0.
inline QByteArray hex_file(const QByteArray& image) {
    return hex_data(image) + HEX_END;
}
