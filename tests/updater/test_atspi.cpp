// What a Linux screen reader gets from the program, read over AT-SPI as a
// screen reader reads it: the started program (started_program, on the test
// catalogue) in its own process, and this test as the assistive tool on the
// accessibility bus, which lists the program, walks its tree, reads roles,
// names, descriptions and states, listens for the events a screen reader
// announces, and presses a tile and the close button through their actions.
// Runs in tests/support/desktop_session.sh; counts as skipped (77) where no
// accessibility bus can be had.
#include "support/https_fixture.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int SKIPPED = 77;
constexpr int APPEAR_MS = 30'000;
constexpr int EVENT_MS = 10'000;
const QString REGISTRY = QStringLiteral("org.a11y.atspi.Registry");
const QString ACCESSIBLE = QStringLiteral("org.a11y.atspi.Accessible");
const QString ACTION = QStringLiteral("org.a11y.atspi.Action");
const QString EVENT_OBJECT = QStringLiteral("org.a11y.atspi.Event.Object");
const QString ROOT_PATH = QStringLiteral("/org/a11y/atspi/accessible/root");
const QStringList BUILDS{"Korvane Blink 2.0", "Korvane Blink 2.1"};

// The names as a German user's screen reader reads them, for the run with
// LANGUAGE=de; the catalogue's texts stay as they come.
const QHash<QString, QString> GERMAN = {
    {"Korvane Firmware Updater", "Korvane Firmware-Updater"},
    {"Close", "Schließen"},
    {"Update Firmware", "Firmware aktualisieren"},
    {"Update progress", "Fortschritt des Updates"},
    {"Connect your Device", "Schließen Sie Ihr Gerät an"},
    {"Ready to update", "Bereit zum Update"},
};

// What the program says in the language that this run gives it.
QString said(const QString& english) {
    if (qEnvironmentVariable("LANGUAGE") == QLatin1String("de"))
        return GERMAN.value(english, QStringLiteral("(no German for \"%1\")").arg(english));
    return english;
}

// AT-SPI's state numbers (AtspiStateType).
enum AtspiState : uint {
    CHECKED = 4,
    ENABLED = 8,
    FOCUSABLE = 11,
    FOCUSED = 12,
    SENSITIVE = 24,
    SHOWING = 25,
};

// The accessibility bus's address, as a desktop session hands it out; empty
// when there is none.
QString a11y_bus_address() {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return {};
    const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

// An accessible object: the bus name of its program and its object path.
struct Ref {
    QString service;
    QString path;
    bool operator==(const Ref&) const = default;
};

// One accessible object as a screen reader reads it.
struct Node {
    Ref ref;
    QString role; // AT-SPI's role name, e.g. "radio button"
    QString name;
    QString description;
    QList<uint> states; // AT-SPI's state bit set, two words
    [[nodiscard]] bool has(AtspiState s) const {
        return s / 32 < uint(states.size()) && (states[int(s / 32)] & (1U << (s % 32)));
    }
};

// One line of the tree as a screen reader's user would have it described.
QString describe(const Node& node, int depth) {
    static const QList<std::pair<AtspiState, const char*>> NAMES{
        {CHECKED, "checked"}, {FOCUSED, "focused"}, {SENSITIVE, "sensitive"}};
    QStringList states;
    for (const auto& [state, name] : NAMES)
        if (node.has(state))
            states << QString::fromLatin1(name);
    QString line = QString(qsizetype(depth) * 2, ' ') + node.role;
    if (!node.name.isEmpty())
        line += " \"" + node.name + "\"";
    if (!node.description.isEmpty())
        line += " (" + node.description + ")";
    if (!states.isEmpty())
        line += " [" + states.join(", ") + "]";
    return line;
}

QList<Ref> read_refs(const QVariant& value) {
    const auto arg = qvariant_cast<QDBusArgument>(value);
    QList<Ref> refs;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        refs << Ref{service, path.path()};
    }
    arg.endArray();
    return refs;
}

} // namespace

// The signals a screen reader listens to, as they arrive.
class Heard : public QObject {
    Q_OBJECT

  public:
    struct Event {
        QString path;   // the object that sent it
        QString member; // e.g. "StateChanged"
        QString detail; // e.g. "checked"
        int detail1;    // e.g. 1: the state was set
    };
    QList<Event> events;

    [[nodiscard]] bool got(const Event& wanted) const {
        return std::ranges::any_of(events, [&wanted](const Event& e) {
            return e.path == wanted.path && e.member == wanted.member &&
                   e.detail == wanted.detail && e.detail1 == wanted.detail1;
        });
    }

    Q_SLOT void on_signal(const QDBusMessage& message) {
        const QVariantList args = message.arguments();
        if (args.size() >= 2)
            events << Event{message.path(), message.member(), args[0].toString(), args[1].toInt()};
    }
};

class TestAtspi : public QObject {
    Q_OBJECT

    QDBusConnection bus_;
    std::unique_ptr<HttpsFixture> server_;
    QTemporaryDir base_; // the resource directory: the logo, and what the program writes
    QProcess program_;
    Ref app_;
    Heard heard_;

    QDBusMessage call(const Ref& ref, const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
        message.setArguments(args);
        return bus_.call(message);
    }

    QVariant property(const Ref& ref, const QString& name) {
        const QDBusMessage reply = call(ref, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {ACCESSIBLE, name});
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
    }

    QList<Ref> children(const Ref& ref) {
        const QDBusMessage reply = call(ref, ACCESSIBLE, QStringLiteral("GetChildren"));
        return reply.arguments().isEmpty() ? QList<Ref>() : read_refs(reply.arguments().first());
    }

    Node read(const Ref& ref) {
        Node node{ref, {}, {}, {}, {}};
        const QDBusMessage role = call(ref, ACCESSIBLE, QStringLiteral("GetRoleName"));
        if (!role.arguments().isEmpty())
            node.role = role.arguments().first().toString();
        node.name = property(ref, QStringLiteral("Name")).toString();
        node.description = property(ref, QStringLiteral("Description")).toString();
        const QDBusMessage state = call(ref, ACCESSIBLE, QStringLiteral("GetState"));
        if (!state.arguments().isEmpty())
            node.states = qdbus_cast<QList<uint>>(state.arguments().first());
        return node;
    }

    // The program's whole tree below its application object, depth first;
    // `lines` gets it described, indented by depth.
    QList<Node> tree(QStringList* lines = nullptr) {
        QList<Node> nodes;
        QList<std::pair<Ref, int>> todo;
        for (const Ref& child : children(app_))
            todo << std::pair(child, 0);
        while (!todo.isEmpty()) {
            const auto [ref, depth] = todo.takeFirst();
            nodes << read(ref);
            if (lines)
                *lines << describe(nodes.last(), depth);
            QList<std::pair<Ref, int>> below;
            for (const Ref& child : children(ref))
                below << std::pair(child, depth + 1);
            todo = below + todo;
        }
        return nodes;
    }

    QList<Node> with(const QString& role, const QString& name = QString()) {
        QList<Node> found;
        for (const Node& node : tree())
            if (node.role == role && (name.isNull() || node.name == name))
                found << node;
        return found;
    }

    // The program among the applications that the registry lists.
    Ref find_program() {
        for (const Ref& app : children({REGISTRY, ROOT_PATH})) {
            const QDBusMessage pid =
                bus_.interface()->call(QStringLiteral("GetConnectionUnixProcessID"), app.service);
            if (!pid.arguments().isEmpty() &&
                pid.arguments().first().toLongLong() == program_.processId())
                return app;
        }
        return {};
    }

    // Presses an object through its AT-SPI action named "Press".
    bool press(const Ref& ref) {
        const QDBusMessage actions = call(ref, ACTION, QStringLiteral("GetActions"));
        if (actions.arguments().isEmpty())
            return false;
        const auto arg = qvariant_cast<QDBusArgument>(actions.arguments().first());
        int index = -1;
        arg.beginArray();
        for (int i = 0; !arg.atEnd(); ++i) {
            QString name;
            QString description;
            QString keys;
            arg.beginStructure();
            arg >> name >> description >> keys;
            arg.endStructure();
            if (index < 0 && name.compare(QStringLiteral("Press"), Qt::CaseInsensitive) == 0)
                index = i;
        }
        arg.endArray();
        if (index < 0)
            return false;
        const QDBusMessage done = call(ref, ACTION, QStringLiteral("DoAction"), {index});
        return !done.arguments().isEmpty() && done.arguments().first().toBool();
    }

    void listen(const QString& event) {
        call({REGISTRY, QStringLiteral("/org/a11y/atspi/registry")}, REGISTRY,
             QStringLiteral("RegisterEvent"), {event, QStringList(), QString()});
    }

  public:
    explicit TestAtspi(const QString& address)
        : bus_(QDBusConnection::connectToBus(address, QStringLiteral("a11y"))) {}

  private slots:
    void initTestCase() {
        QVERIFY(bus_.isConnected());
        // Listened to before the program starts, as a running screen reader
        // does: Qt sends only the events that someone listens to.
        for (const char* event : {"object:state-changed:", "object:property-change:", "focus:"})
            listen(QString::fromLatin1(event));
        // QtDBus connects signals by slot name only.
        for (const char* member : {"StateChanged", "PropertyChange"})
            QVERIFY(bus_.connect(QString(), QString(), EVENT_OBJECT, QString::fromLatin1(member),
                                 &heard_, SLOT(on_signal(QDBusMessage))));

        server_ = std::make_unique<HttpsFixture>();
        nlohmann::ordered_json firmwares = nlohmann::ordered_json::object();
        for (const QString& name : BUILDS)
            firmwares[name.toStdString()] = {{"description", "Blinks the status LED."},
                                             {"url", server_->url("/firmware.hex")}};
        server_->set_routes({{"/brelixfirmware/version.json",
                              {{"body", nlohmann::json{{"firmwares", firmwares}}.dump()}}}});

        QVERIFY(QFile::copy(QStringLiteral(RESOURCE_DIR "/logo.png"), base_.filePath("logo.png")));
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(QStringLiteral(STARTED_PROGRAM),
                       {QString::fromStdString(server_->url("/brelixfirmware/version.json")),
                        QString::fromStdString(server_->ca_path()), base_.path()});
        QVERIFY(program_.waitForStarted());
        // Listed once its bridge is up, and its tiles made after the catalogue came.
        QTRY_VERIFY_WITH_TIMEOUT(!(app_ = find_program()).service.isEmpty(), APPEAR_MS);
        QTRY_COMPARE_WITH_TIMEOUT(with(QStringLiteral("radio button")).size(), 2, APPEAR_MS);
        QStringList lines;
        tree(&lines);
        qInfo().noquote() << "What a screen reader reads:\n" + lines.join('\n');
    }

    void cleanupTestCase() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
        server_.reset();
    }

    void the_program_is_named() {
        QCOMPARE(property(app_, QStringLiteral("Name")).toString(), QStringLiteral("updater"));
        QCOMPARE(with(QStringLiteral("frame"), said("Korvane Firmware Updater")).size(), 1);
    }

    // Each tile a radio button with its name and description, none checked yet.
    void the_tiles_are_radio_buttons() {
        const QList<Node> tiles = with(QStringLiteral("radio button"));
        QStringList names;
        for (const Node& tile : tiles) {
            names << tile.name;
            QCOMPARE(tile.description, QStringLiteral("Blinks the status LED."));
            QVERIFY(tile.has(FOCUSABLE));
            QVERIFY(tile.has(SHOWING));
            QVERIFY(!tile.has(CHECKED));
        }
        QCOMPARE(names, BUILDS);
    }

    void the_other_elements_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("close button") << "push button" << said("Close") << true;
        QTest::newRow("update button") << "push button" << said("Update Firmware") << false;
        QTest::newRow("progress bar") << "progress bar" << said("Update progress") << true;
        QTest::newRow("status line") << "status bar" << said("Connect your Device") << true;
    }
    void the_other_elements() {
        QFETCH(QString, role);
        QFETCH(QString, name);
        QFETCH(bool, sensitive);
        const QList<Node> found = with(role, name);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].has(SENSITIVE), sensitive);
    }

    void the_close_sign_is_not_read_out() {
        for (const Node& node : tree())
            QVERIFY2(!node.name.contains(QStringLiteral("✕")), qPrintable(node.role));
    }

    // Once the window is activated, the screen reader is on the first tile.
    void the_focus_starts_on_the_first_tile() {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("no xdotool to activate the window with");
        QCOMPARE(
            QProcess::execute(xdotool, {QStringLiteral("search"), QStringLiteral("--name"),
                                        "^" + said("Korvane Firmware Updater") + "$",
                                        QStringLiteral("windowfocus"), QStringLiteral("--sync")}),
            0);
        const auto focused = [this] {
            QStringList names;
            for (const Node& node : tree())
                if (node.has(FOCUSED))
                    names << node.role + ": " + node.name;
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringList{"radio button: Korvane Blink 2.0"},
                                  EVENT_MS);
    }

    // Pressed through its action: checked, the other not, the button
    // enabled, and the screen reader hears the change and the new status.
    void pressing_a_tile_is_heard() {
        const QList<Node> tiles = with(QStringLiteral("radio button"));
        const Node status = with(QStringLiteral("status bar")).value(0);
        heard_.events.clear();

        QVERIFY(press(tiles[1].ref));
        QTRY_VERIFY_WITH_TIMEOUT(heard_.got({tiles[1].ref.path, "StateChanged", "checked", 1}),
                                 EVENT_MS);
        // Qt's name change names the object; the screen reader reads its new name.
        QTRY_VERIFY_WITH_TIMEOUT(
            heard_.got({status.ref.path, "PropertyChange", "accessible-name", 0}), EVENT_MS);
        QCOMPARE(read(status.ref).name, said("Ready to update"));
        QVERIFY(read(tiles[1].ref).has(CHECKED));
        QVERIFY(!read(tiles[0].ref).has(CHECKED));
        QVERIFY(
            with(QStringLiteral("push button"), said("Update Firmware")).value(0).has(SENSITIVE));

        heard_.events.clear();
        QVERIFY(press(tiles[0].ref));
        QTRY_VERIFY_WITH_TIMEOUT(heard_.got({tiles[0].ref.path, "StateChanged", "checked", 1}),
                                 EVENT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(heard_.got({tiles[1].ref.path, "StateChanged", "checked", 0}),
                                 EVENT_MS);
        QVERIFY(read(tiles[0].ref).has(CHECKED));
        QVERIFY(!read(tiles[1].ref).has(CHECKED));
    }

    // Last: the program ends as from the mouse.
    void the_close_button_closes() {
        const Node close = with(QStringLiteral("push button"), said("Close")).value(0);
        QVERIFY(press(close.ref));
        QVERIFY(program_.waitForFinished(EVENT_MS));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
    }
};

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const QString address = a11y_bus_address();
    if (address.isEmpty()) {
        std::puts("SKIP: no accessibility bus (run in tests/support/desktop_session.sh)");
        return SKIPPED;
    }
    TestAtspi test(address);
    return QTest::qExec(&test, argc, argv);
}

#include "test_atspi.moc"
