// A proxy set in GNOME's settings, not in the environment, carries the
// catalogue's request. Run by tests/support/gnome_session.sh, whose session
// libproxy reads GNOME's settings in, as Qt asks it.
#include "catalogue/catalogue.h"
#include "support/https_fixture.h"
#include "transfer/http_client.h"
#include "transfer/proxy.h"

#include <QProcess>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using nlohmann::json;

namespace {

const json CATALOGUE = {
    {"/version.json",
     {{"body", R"({"firmwares": {"Korvane Blink 1.2": {"url": "https://x/blink.hex"}}})"}}}};

void gsettings(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), QStringList{QStringLiteral("set")} + arguments);
    QVERIFY2(process.waitForFinished(10'000), "gsettings did not end");
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

// GNOME's proxy for https at `proxy` ("http://127.0.0.1:PORT"), loopback
// not left out (GNOME leaves it out by default), and the proxy mode last.
void set_gnome_proxy(const std::string& proxy, const QString& mode = QStringLiteral("manual")) {
    const QString address = QString::fromStdString(proxy);
    const qsizetype colon = address.lastIndexOf(u':');
    gsettings({"org.gnome.system.proxy.https", "host", address.mid(7, colon - 7)});
    gsettings({"org.gnome.system.proxy.https", "port", address.mid(colon + 1)});
    gsettings({"org.gnome.system.proxy", "ignore-hosts", "[]"});
    gsettings({"org.gnome.system.proxy", "mode", mode});
}

} // namespace

class TestProxyDesktop : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;
    std::unique_ptr<ScopedEnvironment> clean_;

    // The builds' names; throws when the document could not be fetched.
    [[nodiscard]] QStringList load_catalogue() const {
        HttpFetch fetch = start_catalogue_fetch(
            catalogue_request(server_->url("/version.json"), server_->ca_path()));
        QStringList names;
        for (const FirmwareBuild& build : parse_catalogue(fetch.body()).builds)
            names << build.name;
        return names;
    }

    // Whether the system's proxy for the catalogue, as the program asks for
    // it, becomes `proxy` within 5 s: GSettings tells this process of a
    // change that gsettings wrote a moment later, over the session bus.
    [[nodiscard]] bool settles_on(const std::optional<std::string>& proxy) const {
        const std::string url = server_->url("/version.json");
        return QTest::qWaitFor([&] { return system_proxy(url) == proxy; }, 5'000);
    }

    [[nodiscard]] QString connect_line() const {
        const std::string base = server_->base();
        return "CONNECT " + QString::fromStdString(base.substr(base.find("://") + 3));
    }

  private slots:
    void initTestCase() {
        server_ = std::make_unique<HttpsFixture>(CATALOGUE);
        clean_ = without_proxy_variables();
    }
    void cleanup() {
        gsettings({"org.gnome.system.proxy", "mode", "none"});
        QVERIFY(settles_on(std::nullopt));
    }
    void cleanupTestCase() {
        clean_.reset();
        server_.reset();
    }

    void gnome_proxy_carries_the_catalogue() {
        const ProxyFixture proxy;
        set_gnome_proxy(proxy.url());
        QVERIFY(settles_on(proxy.url()));
        QVERIFY(load_catalogue().contains("Korvane Blink 1.2"));
        QCOMPARE(proxy.targets(), QStringList{connect_line()});
    }

    void without_a_proxy_set_the_request_goes_direct() {
        const ProxyFixture proxy;
        set_gnome_proxy(proxy.url());
        QVERIFY(settles_on(proxy.url()));
        gsettings({"org.gnome.system.proxy", "mode", "none"});
        QVERIFY(settles_on(std::nullopt));
        QVERIFY(load_catalogue().contains("Korvane Blink 1.2"));
        QCOMPARE(proxy.targets(), QStringList{});
    }

    void the_environment_wins_over_gnome() {
        const ProxyFixture gnome;
        const ProxyFixture environment;
        set_gnome_proxy(gnome.url());
        QVERIFY(settles_on(gnome.url()));
        const ScopedEnvironment set({{"https_proxy", environment.url()}});
        QVERIFY(load_catalogue().contains("Korvane Blink 1.2"));
        QCOMPARE(environment.targets(), QStringList{connect_line()});
        QCOMPARE(gnome.targets(), QStringList{});
    }

    void gnome_proxy_refusal_says_so() {
        const ProxyFixture proxy(407);
        set_gnome_proxy(proxy.url());
        QVERIFY(settles_on(proxy.url()));
        try {
            (void)load_catalogue();
            QFAIL("the catalogue loaded");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("user name and password"),
                     error.what());
        }
        QCOMPARE(proxy.targets().size(), 1);
    }

    // Last: the query stays stuck. libproxy would wait for it as long as the
    // server holds the connection. The manual proxy is set as well, and must
    // not be taken in its stead.
    void pac_file_that_never_comes_is_given_up() {
        using std::chrono::steady_clock;
        const ProxyFixture proxy;
        gsettings({"org.gnome.system.proxy", "autoconfig-url",
                   QString::fromStdString(server_->url("/proxy.pac", "silent"))});
        set_gnome_proxy(proxy.url(), QStringLiteral("auto"));
        // libproxy has GNOME's settings from a helper of its own, which GSettings
        // tells of each change over the session bus, and reads what the helper
        // passed on when it is asked: loads made before it has "auto" go
        // direct, as "none" had it. The first that meets the PAC file gives it up.
        auto took = steady_clock::duration::max();
        for (const auto end = steady_clock::now() + std::chrono::seconds(30);
             !system_proxy_abandoned() && steady_clock::now() < end; QTest::qWait(10)) {
            const auto start = steady_clock::now();
            QVERIFY(load_catalogue().contains("Korvane Blink 1.2"));
            took = steady_clock::now() - start;
        }
        QVERIFY(system_proxy_abandoned());
        // The limit is 5 s: the rest is slack for a loaded machine.
        QVERIFY(took < std::chrono::seconds(9));
        QCOMPARE(proxy.targets(), QStringList{});
        // Nor does the next request wait behind it.
        const auto again = steady_clock::now();
        QVERIFY(load_catalogue().contains("Korvane Blink 1.2"));
        QVERIFY(steady_clock::now() - again < std::chrono::seconds(4));
    }
};

// As the program's main(): a query given up would hold the exit.
int main(int argc, char** argv) {
    int status = 0;
    {
        const QCoreApplication app(argc, argv);
        TestProxyDesktop test;
        status = QTest::qExec(&test, argc, argv);
    }
    if (system_proxy_abandoned()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

#include "test_proxy_desktop.moc"
