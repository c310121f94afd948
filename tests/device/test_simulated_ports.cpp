#include "device/simulated_ports.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSimulatedPorts : public QObject {
    Q_OBJECT

  private slots:
    void lists_the_published_ports_data() {
        QTest::addColumn<QByteArray>("document");  // empty: no file
        QTest::addColumn<QStringList>("expected"); // name=description[@vid:pid], in order
        QTest::newRow("no file") << QByteArray() << QStringList{};
        QTest::newRow("not JSON") << QByteArray("{\"ports\": [") << QStringList{};
        QTest::newRow("no ports") << QByteArray(R"({"ports": []})") << QStringList{};
        QTest::newRow("two, in order")
            << QByteArray(R"({"ports": [{"name": "/tmp/s/ttyACM1", "description": "B"},
                                        {"name": "/tmp/s/ttyACM0", "description": "A"}]})")
            << QStringList{"/tmp/s/ttyACM1=B", "/tmp/s/ttyACM0=A"};
        QTest::newRow("entry without a name is left out")
            << QByteArray(
                   R"({"ports": [{"description": "A"}, {"name": "/x", "description": "B"}]})")
            << QStringList{"/x=B"};
        QTest::newRow("no description")
            << QByteArray(R"({"ports": [{"name": "/x"}]})") << QStringList{"/x="};
        QTest::newRow("USB identifiers")
            << QByteArray(R"({"ports": [{"name": "/x", "description": "Serielles USB-Gerät",
                                         "vid": "2341", "pid": "8036"},
                                        {"name": "/y", "vid": "10C4", "pid": "ea60"},
                                        {"name": "/z", "vid": "0", "pid": "FFFF"}]})")
            << QStringList{"/x=Serielles USB-Gerät@2341:8036", "/y=@10c4:ea60", "/z=@0:ffff"};
        // An identity that is not two sets of 1 to 4 hexadecimal digits is none.
        QTest::newRow("unusable USB identifiers")
            << QByteArray(R"({"ports": [{"name": "/a", "vid": "2341"},
                                        {"name": "/b", "pid": "8036"},
                                        {"name": "/c", "vid": 9025, "pid": 32822},
                                        {"name": "/d", "vid": "0x2341", "pid": "8036"},
                                        {"name": "/e", "vid": "12341", "pid": "8036"},
                                        {"name": "/f", "vid": "", "pid": "8036"},
                                        {"name": "/g", "vid": " 2341", "pid": "-36"},
                                        {"name": "/h", "vid": "234g", "pid": "8036"}]})")
            << QStringList{"/a=", "/b=", "/c=", "/d=", "/e=", "/f=", "/g=", "/h="};
    }
    void lists_the_published_ports() {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("ports.json");
        if (!document.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(document);
        }
        QStringList listed;
        for (const PortInfo& port : simulated_ports(path).list()) {
            listed << port.name + "=" + port.description;
            if (port.usb)
                listed.last() +=
                    QString("@%1:%2").arg(port.usb->vendor, 0, 16).arg(port.usb->product, 0, 16);
        }
        QCOMPARE(listed, expected);
    }

    // The file is read again on every listing: the simulator keeps it current.
    void follows_changes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ports.json");
        const SerialPorts ports = simulated_ports(path);
        QVERIFY(ports.list().empty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"ports": [{"name": "/tmp/s/ttyACM0", "description": "Arduino Leonardo"}]})");
        f.close();
        QCOMPARE(find_device(ports), std::optional<QString>("/tmp/s/ttyACM0"));
    }
};

QTEST_GUILESS_MAIN(TestSimulatedPorts)
#include "test_simulated_ports.moc"
