/*
 * Checks a firmware file as Intel HEX text, one line at a time. next_line strips each line and
 * refuses one too long to be a record. parse_record turns the digits into bytes through
 * record_bytes and checks the byte count and the checksum. read_intel_hex keeps the current
 * address base from extended address records, adds up the data and its highest end, and refuses
 * any record after the end record. check_firmware_file opens the file, tells a read error from a
 * format defect, and compares the image's end with APPLICATION_END.
 */
#include "intel_hex.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

enum RecordType : int {
    DATA = 0x00,
    END_OF_FILE = 0x01,
    EXTENDED_SEGMENT_ADDRESS = 0x02,
    EXTENDED_LINEAR_ADDRESS = 0x04,
};

// ":" + count, address, type, 255 data bytes and the checksum, two digits each.
constexpr qint64 LONGEST_RECORD = 1 + 2 * (1 + 2 + 1 + 255 + 1);
// Room for the line's end and some trailing blanks, beyond which a line is
// not a record.
constexpr qint64 LONGEST_LINE = 2 * LONGEST_RECORD;

struct Record {
    int type = 0;
    qint64 address = 0; // the record's own 16 bits
    QByteArray data;
};

std::runtime_error defect(const QString& what) {
    return std::runtime_error(what.toStdString());
}

std::runtime_error not_a_record(qint64 line) {
    return defect(
        QCoreApplication::translate("IntelHex", "line %L1 is not an Intel HEX record").arg(line));
}

std::runtime_error wrong_length(qint64 line) {
    return defect(QCoreApplication::translate(
                      "IntelHex", "line %L1 is cut short, or longer than its byte count says")
                      .arg(line));
}

std::runtime_error wrong_type(qint64 line, int type) {
    return defect(QCoreApplication::translate(
                      "IntelHex",
                      "line %L1 holds a record of type %2, which firmware for this device does "
                      "not hold")
                      .arg(line)
                      .arg(type, 2, 16, QChar('0')));
}

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// The bytes that the digits after the colon spell.
std::vector<int> record_bytes(const QByteArray& text, qint64 line) {
    // A colon plus two digits per byte has an odd length, as ":00000001FF" has 11 characters, so
    // an even length means a digit is missing or extra.
    if (text.size() % 2 == 0) // the colon and pairs of digits make an odd length
        throw wrong_length(line);
    std::vector<int> bytes;
    // Starts after the colon and steps over pairs, and the odd length means the last pair is
    // always complete.
    for (qsizetype i = 1; i + 1 < text.size(); i += 2) {
        const auto high = hex_digit(text[i]);
        const auto low = hex_digit(text[i + 1]);
        if (!high || !low)
            throw not_a_record(line);
        // Digits "1F" give 1 * 16 + 15 = 31.
        bytes.push_back(*high * 16 + *low);
    }
    return bytes;
}

Record parse_record(const QByteArray& text, qint64 line) {
    if (!text.startsWith(':'))
        throw not_a_record(line);
    // bytes[0] is the count. ":00000001FF" gives the five bytes 00 00 00 01 FF, which is a count
    // of 0 plus the five fixed bytes.
    const std::vector<int> bytes = record_bytes(text, line);
    // Count, address, type and checksum, then as many data bytes as counted.
    if (bytes.size() < 5 || bytes.size() != static_cast<size_t>(bytes[0]) + 5)
        throw wrong_length(line);
    // All bytes, the checksum included, must add to a multiple of 256. For the end record above, 0
    // + 0 + 0 + 1 + 255 = 256.
    int sum = 0;
    for (const int byte : bytes)
        sum += byte;
    if (sum % 256 != 0)
        throw defect(
            QCoreApplication::translate("IntelHex", "line %L1 has a wrong checksum").arg(line));
    // The address is big-endian in bytes 1 and 2, so bytes 12 34 give 0x1234.
    Record record{.type = bytes[3], .address = bytes[1] * 256 + bytes[2], .data = {}};
    // The data lie between the type byte and the checksum, which is the last byte.
    for (size_t i = 4; i + 1 < bytes.size(); ++i)
        record.data.append(static_cast<char>(bytes[i]));
    return record;
}

// The base that an extended address record sets.
qint64 address_base(const Record& record, qint64 line) {
    // An extended address record that does not carry exactly two bytes is reported as a wrong
    // record of its type.
    if (record.data.size() != 2)
        throw wrong_type(line, record.type);
    const qint64 value =
        (static_cast<quint8>(record.data[0]) << 8) | static_cast<quint8>(record.data[1]);
    // A segment value of 0x1000 shifted by 4 and a linear value of 0x0001 shifted by 16 both give
    // a base of 0x10000.
    return record.type == EXTENDED_SEGMENT_ADDRESS ? value << 4 : value << 16;
}

// The next line without its end and trailing blanks; nullopt at the end.
std::optional<QByteArray> next_line(QIODevice& input, qint64 number) {
    if (input.atEnd())
        return std::nullopt;
    QByteArray line = input.readLine(LONGEST_LINE);
    // A line that fills the limit without a newline, with more input after it, is refused.
    // Otherwise its remainder would be read as a line of its own. A last line without a newline at
    // the end of the input passes.
    if (line.size() >= LONGEST_LINE - 1 && !line.endsWith('\n') && !input.atEnd())
        throw not_a_record(number);
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                               line.back() == '\t'))
        line.chop(1);
    return line;
}

QString hex_address(qint64 address) {
    // 0xA becomes "0x000A", and 0x6fff becomes "0x6FFF".
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(4, '0');
}

std::runtime_error unreadable(const QFile& file) {
    return defect(QCoreApplication::translate("Download", "Could not read the firmware file %1: %2")
                      .arg(file.fileName(), file.errorString()));
}

} // namespace

HexImage read_intel_hex(QIODevice& input) {
    HexImage image;
    qint64 base = 0;
    qint64 number = 0;
    bool ended = false;
    // number is increased before each read, so it is the line number handed on. After the last
    // line it is one past that line.
    while (const std::optional<QByteArray> line = next_line(input, ++number)) {
        if (line->isEmpty())
            continue;
        // Blank lines after the end record are still skipped above; only a record there fails.
        if (ended)
            throw defect(QCoreApplication::translate("IntelHex", "line %L1 follows the end record")
                             .arg(number));
        const Record record = parse_record(*line, number);
        switch (record.type) {
        case DATA:
            // A data record with a count of 0 changes nothing.
            if (!record.data.isEmpty()) {
                image.data_bytes += record.data.size();
                // With base 0x10000, address 0x0010 and 16 bytes, end becomes at least 0x10020.
                // The address is not wrapped at 16 bits, so base + address may exceed 0xFFFF +
                // base.
                image.end = std::max(image.end, base + record.address + record.data.size());
            }
            break;
        case END_OF_FILE:
            if (!record.data.isEmpty())
                throw wrong_type(number, record.type);
            ended = true;
            break;
        case EXTENDED_SEGMENT_ADDRESS:
        case EXTENDED_LINEAR_ADDRESS:
            // The latest extended record of either kind replaces the base for the data records
            // that follow it.
            base = address_base(record, number);
            break;
        default:
            throw wrong_type(number, record.type);
        }
    }
    // Only input with no line at all leaves number at 1. A file of blank lines fails below, as
    // having no end record.
    if (number == 1)
        throw defect(QCoreApplication::translate("IntelHex", "the file is empty"));
    if (!ended)
        throw defect(QCoreApplication::translate(
            "IntelHex", "the file ends without an end record: it may be cut short"));
    return image;
}

HexImage check_firmware_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(file);
    HexImage image;
    try {
        image = read_intel_hex(file);
    } catch (const std::runtime_error& e) {
        // A failed read can look like a line cut short, so the file's error state decides which
        // message the user gets.
        if (file.error() != QFileDevice::NoError)
            throw unreadable(file);
        throw defect(QCoreApplication::translate(
                         "IntelHex", "The downloaded file is not Intel HEX firmware: %1")
                         .arg(QString::fromUtf8(e.what())));
    }
    // end is one past the last byte, so data ending at 0x6FFF gives 0x7000 and fits. One byte more
    // is refused, naming 0x7000 against 0x6FFF.
    if (image.end > APPLICATION_END)
        throw defect(QCoreApplication::translate(
                         "IntelHex",
                         "The firmware is larger than the device's 28 KiB application section: "
                         "its data runs to %1, the section to %2")
                         .arg(hex_address(image.end - 1), hex_address(APPLICATION_END - 1)));
    return image;
}
