// The firmware file read as Intel HEX before the device is touched: each
// defect named with its line, and the valid extremes of the application
// section taken.
#include "device/intel_hex.h"
#include "support/hex_text.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// `size` bytes of data from `start`.
QByteArray data_records(int start, int size) {
    // Every data byte is 0x5A, so the contents are known and the checksum row can change a single
    // digit to a value it can name.
    return hex_data(QByteArray(size, char(0x5A)), start);
}

// Builds an address record of the given type at address 0, with the value as two big-endian data
// bytes: 0x0700 becomes 07 00. With type 04 the value is the upper 16 bits of a linear address.
// With type 02 it is a segment counted in 16-byte steps, as the oversize rows below trace.
QByteArray address_record(int type, int value) {
    QByteArray bytes;
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
    return hex_record(type, 0, bytes);
}

// Errors are compared whole: each expected message is one of these two prefixes followed by the
// detail the row names.
const QString NOT_HEX = "The downloaded file is not Intel HEX firmware: ";
const QString TOO_LARGE = "The firmware is larger than the device's 28 KiB application section: ";

} // namespace

class TestIntelHex : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives the file text and either an empty error with the byte count and end the image
    // must report, or the whole message the check must throw. The end is one past the highest
    // address: 64 bytes at 0 and 32 at 0x100 give 96 bytes and an end of 0x120, and the gap
    // between them adds nothing to the count.
    void reads_the_file_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // the whole message; empty: taken
        QTest::addColumn<qint64>("data_bytes");
        QTest::addColumn<qint64>("end");

        // A file holding only the end record is taken, with no data and an end of 0.
        QTest::newRow("empty application") << HEX_END << QString() << qint64(0) << qint64(0);
        // 0x7000 bytes, 28 KiB, fill the section up to 0x6FFF, so the end equals the section's
        // size; one byte more is refused below.
        QTest::newRow("exactly 28 KiB")
            << data_records(0, 0x7000) + HEX_END << QString() << qint64(0x7000) << qint64(0x7000);
        QTest::newRow("extended address records at 0")
            << address_record(0x04, 0) + data_records(0, 64) + address_record(0x02, 0) +
                   data_records(0x100, 32) + HEX_END
            << QString() << qint64(96) << qint64(0x120);
        // Line endings and the case of the digits are changed over the whole text, end record
        // included; 20 bytes from 0x200 end at 0x214.
        QTest::newRow("CRLF, lower case, blank lines")
            << QByteArray(data_records(0x200, 20) + "\n" + HEX_END + "\n\n")
                   .replace("\n", "\r\n")
                   .toLower()
            << QString() << qint64(20) << qint64(0x214);
        // 255 is the most that a record's two-digit byte count can state.
        QTest::newRow("records of 255 bytes") << hex_record(0x00, 0, QByteArray(255, 'x')) + HEX_END
                                              << QString() << qint64(255) << qint64(255);

        QTest::newRow("empty file")
            << QByteArray() << NOT_HEX + "the file is empty" << qint64(0) << qint64(0);
        QTest::newRow("error page")
            << QByteArray("<html><body>404 Not Found</body></html>\n")
            << NOT_HEX + "line 1 is not an Intel HEX record" << qint64(0) << qint64(0);
        QByteArray changed = data_records(16, 16);
        changed[9] = '6'; // its first data byte, 0x5A, now 0x6A
        QTest::newRow("wrong checksum")
            << data_records(0, 16) + changed + HEX_END << NOT_HEX + "line 2 has a wrong checksum"
            << qint64(0) << qint64(0);
        // Data that stops without the end record is refused even though each record in it is
        // whole.
        QTest::newRow("no end record")
            << data_records(0, 64)
            << NOT_HEX + "the file ends without an end record: it may be cut short" << qint64(0)
            << qint64(0);
        // Only the first 21 characters of the last record are kept, so its digits fall short of
        // what its byte count states.
        QTest::newRow("cut inside a record")
            << data_records(0, 32) + data_records(32, 16).left(21)
            << NOT_HEX + "line 3 is cut short, or longer than its byte count says" << qint64(0)
            << qint64(0);
        // A 16-byte record is 43 characters: the colon, 2 + 4 + 2 header digits, 32 data digits
        // and 2 checksum digits. Keeping 42 leaves an odd count of digits, which is reported as a
        // length mismatch.
        QTest::newRow("odd number of digits")
            << data_records(0, 16).left(42) + "\n" + HEX_END
            << NOT_HEX + "line 1 is cut short, or longer than its byte count says" << qint64(0)
            << qint64(0);
        // The first 11 characters are swapped for text of the same length: the colon, the header
        // and one data byte. Its data digits are not hexadecimal, so the record keeps its length
        // and the failure falls on the digits.
        QTest::newRow("not hexadecimal")
            << QByteArray(":10000000GG") + data_records(0, 16).mid(11) + HEX_END
            << NOT_HEX + "line 1 is not an Intel HEX record" << qint64(0) << qint64(0);
        // Four digits are fewer than the byte count, address, type and checksum of a record take
        // up.
        QTest::newRow("too short for a record")
            << QByteArray(":0000\n") + HEX_END
            << NOT_HEX + "line 1 is cut short, or longer than its byte count says" << qint64(0)
            << qint64(0);
        // 2000 digits are more than any record can hold, since 255 data bytes give 520 digits in
        // all. A line this long is refused as no record rather than as a length mismatch.
        QTest::newRow("line too long")
            << QByteArray(2000, '0').prepend(':') + "\n" + HEX_END
            << NOT_HEX + "line 1 is not an Intel HEX record" << qint64(0) << qint64(0);
        // A start address record is refused even with the four data bytes the format gives it; the
        // message names the type in two hex digits.
        QTest::newRow("start linear address record")
            << data_records(0, 16) + hex_record(0x05, 0, QByteArray(4, '\0')) + HEX_END
            << NOT_HEX + "line 2 holds a record of type 05, which firmware for this device "
                         "does not hold"
            << qint64(0) << qint64(0);
        QTest::newRow("start segment address record")
            << hex_record(0x03, 0, QByteArray(4, '\0')) + HEX_END
            << NOT_HEX + "line 1 holds a record of type 03, which firmware for this device "
                         "does not hold"
            << qint64(0) << qint64(0);
        // An end record carrying a data byte is refused as a record of an unheld type, not taken
        // as the end.
        QTest::newRow("end record with data")
            << hex_record(0x01, 0, "x")
            << NOT_HEX +
                   "line 1 holds a record of type 01, which firmware for this device does not hold"
            << qint64(0) << qint64(0);
        // Anything after the end record is refused and named by its line.
        QTest::newRow("records after the end")
            << HEX_END + data_records(0, 16) << NOT_HEX + "line 2 follows the end record"
            << qint64(0) << qint64(0);
        // A type 04 record with one data byte instead of two is refused as an unheld type.
        QTest::newRow("address record of one byte")
            << hex_record(0x04, 0, "\x01") + HEX_END
            << NOT_HEX +
                   "line 1 holds a record of type 04, which firmware for this device does not hold"
            << qint64(0) << qint64(0);

        // The size message gives the highest address written, inclusive: 0x7001 bytes from 0 run
        // to 0x7000, one past the section's last address 0x6FFF.
        QTest::newRow("one byte past 28 KiB")
            << data_records(0, 0x7001) + HEX_END
            << TOO_LARGE + "its data runs to 0x7000, the section to 0x6FFF" << qint64(0)
            << qint64(0);
        // 0x7800 bytes from 0 run to 0x77FF.
        QTest::newRow("2 KiB too large")
            << data_records(0, 0x7800) + HEX_END
            << TOO_LARGE + "its data runs to 0x77FF, the section to 0x6FFF" << qint64(0)
            << qint64(0);
        // A linear base of 1 puts address 0 at 0x10000, so 16 bytes run to 0x1000F.
        QTest::newRow("above a linear base")
            << address_record(0x04, 1) + data_records(0, 16) + HEX_END
            << TOO_LARGE + "its data runs to 0x1000F, the section to 0x6FFF" << qint64(0)
            << qint64(0);
        // A segment base of 0x0700 is multiplied by 16, which puts address 0 at 0x7000, so 16
        // bytes run to 0x700F.
        QTest::newRow("above a segment base")
            << address_record(0x02, 0x0700) + data_records(0, 16) + HEX_END
            << TOO_LARGE + "its data runs to 0x700F, the section to 0x6FFF" << qint64(0)
            << qint64(0);
    }
    // The text goes through a file on disk so that check_firmware_file reads it by name. An
    // accepted file passes only when the row expects no error, and then its counts must match. A
    // thrown std::runtime_error must carry exactly the row's message.
    void reads_the_file() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QFETCH(qint64, data_bytes);
        QFETCH(qint64, end);
        // The directory and the file in it are removed when dir leaves scope.
        QTemporaryDir dir;
        QFile file(dir.filePath("firmware.hex"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
        file.close();
        try {
            const HexImage image = check_firmware_file(file.fileName());
            QCOMPARE(QString(), error);
            QCOMPARE(image.data_bytes, data_bytes);
            QCOMPARE(image.end, end);
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    // A large file that is not HEX is refused at its first line, not read whole.
    void stops_at_the_first_defect() {
        // Seven bytes of a first line that is no record, then 1 MiB without a line break. A read
        // position below 4096 shows that reading stopped long before the end.
        QByteArray text = "<html>\n" + QByteArray(1 << 20, 'x');
        QBuffer buffer(&text);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, read_intel_hex(buffer));
        QVERIFY(buffer.pos() < 4096);
    }

    // Only the start of the message is compared, since what follows the path is the reason the
    // system gives.
    void missing_file_is_named() {
        try {
            check_firmware_file("/nonexistent/firmware.hex");
            QFAIL("should have failed");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(
                message.startsWith("Could not read the firmware file /nonexistent/firmware.hex: "),
                qPrintable(message));
        }
    }
};

QTEST_MAIN(TestIntelHex)
#include "test_intel_hex.moc"
