#include "device/simulated_ports.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSimulatedPorts : public QObject {
    Q_OBJECT

  private slots:
    void lists_the_published_ports_data() {
        QTest::addColumn<QByteArray>("document");  // empty: no file
        QTest::addColumn<QStringList>("expected"); // name=description, in order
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
        for (const PortInfo& port : simulated_ports(path).list())
            listed << port.name + "=" + port.description;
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
