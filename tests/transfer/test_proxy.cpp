#include "support/https_fixture.h"
#include "transfer/http_client.h"
#include "transfer/proxy.h"
#include "transfer/proxy_lists.h"

#include <QTest>
#include <chrono>
#include <memory>
#include <stdexcept>

using nlohmann::json;

namespace {} // namespace

class TestProxy : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;
    std::unique_ptr<ScopedEnvironment> clean_;

    [[nodiscard]] HttpRequest request(std::string_view listener = "https") const {
        HttpRequest r;
        r.url = server_->url("/doc", listener);
        r.protocols = "http,https";
        r.ca_bundle = server_->ca_path();
        r.connect_timeout = std::chrono::seconds(10);
        return r;
    }

    [[nodiscard]] std::string host_port(std::string_view listener) const {
        return server_->base(listener).substr(server_->base(listener).find("://") + 3);
    }

  private slots:
    void initTestCase() {
        server_ = std::make_unique<HttpsFixture>(json{{"/doc", {{"body", "through"}}}});
        clean_ = without_proxy_variables();
    }
    void cleanupTestCase() {
        clean_.reset();
        server_.reset();
    }

    void pick_proxy_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("one for all") << "proxy.corp:8080"
                                     << "https"
                                     << "http://proxy.corp:8080";
        QTest::newRow("per scheme, https") << "http=a:1;https=b:2"
                                           << "https"
                                           << "http://b:2";
        QTest::newRow("per scheme, http") << "http=a:1;https=b:2"
                                          << "http"
                                          << "http://a:1";
        QTest::newRow("scheme letters ignored") << "HTTPS=b:2"
                                                << "https"
                                                << "http://b:2";
        QTest::newRow("only another scheme") << "ftp=f:21"
                                             << "https"
                                             << "";
        QTest::newRow("socks for the rest") << "http=a:1;socks=s:1080"
                                            << "https"
                                            << "socks4://s:1080";
        QTest::newRow("scheme given") << "https=http://b:2"
                                      << "https"
                                      << "http://b:2";
        QTest::newRow("list from a PAC file") << "first:3128; second:3128"
                                              << "https"
                                              << "http://first:3128";
        QTest::newRow("empty") << ""
                               << "https"
                               << "";
        QTest::newRow("empty entry") << "https="
                                     << "https"
                                     << "";
    }
    void pick_proxy() {
        QFETCH(QString, list);
        QFETCH(QString, scheme);
        QFETCH(QString, expected);
        const std::optional<std::string> picked =
            ::pick_proxy(list.toStdString(), scheme.toStdString());
        QCOMPARE(QString::fromStdString(picked.value_or("")), expected);
    }

    void proxy_bypassed_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("bypassed");
        QTest::newRow("local name") << "<local>"
                                    << "fileserver" << true;
        QTest::newRow("local, dotted name") << "<local>"
                                            << "firmware.korvane.example" << false;
        QTest::newRow("wildcard domain") << "*.korvane.example"
                                         << "firmware.korvane.example" << true;
        QTest::newRow("wildcard, other domain") << "*.korvane.example"
                                                << "korvane.example.org" << false;
        QTest::newRow("letter case") << "*.KORVANE.example"
                                     << "Firmware.korvane.EXAMPLE" << true;
        QTest::newRow("address prefix") << "10.*;192.168.*"
                                        << "192.168.1.20" << true;
        QTest::newRow("among several") << "intranet; *.corp, <local>"
                                       << "build.corp" << true;
        QTest::newRow("with scheme") << "https://*.corp"
                                     << "build.corp" << true;
        QTest::newRow("exact name") << "firmware.korvane.example"
                                    << "firmware.korvane.example" << true;
        QTest::newRow("not on the list") << "intranet;*.corp"
                                         << "firmware.korvane.example" << false;
        QTest::newRow("empty list") << ""
                                    << "anything" << false;
    }
    void proxy_bypassed() {
        QFETCH(QString, list);
        QFETCH(QString, host);
        QFETCH(bool, bypassed);
        QCOMPARE(::proxy_bypassed(list.toStdString(), host.toStdString()), bypassed);
    }

    void environment_names_proxy_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("named");
        QTest::newRow("https_proxy") << "https_proxy"
                                     << "https" << true;
        QTest::newRow("HTTPS_PROXY") << "HTTPS_PROXY"
                                     << "https" << true;
        QTest::newRow("all_proxy") << "all_proxy"
                                   << "https" << true;
        QTest::newRow("http_proxy is not for https") << "http_proxy"
                                                     << "https" << false;
        QTest::newRow("http_proxy") << "http_proxy"
                                    << "http" << true;
        QTest::newRow("no_proxy names none") << "no_proxy"
                                             << "https" << false;
    }
    void environment_names_proxy() {
        QFETCH(QString, variable);
        QFETCH(QString, scheme);
        QFETCH(bool, named);
        const QByteArray name = variable.toLatin1();
        const ScopedEnvironment set({{name.constData(), "http://127.0.0.1:9"}});
        QCOMPARE(::environment_names_proxy(scheme.toStdString()), named);
    }

    // https through CONNECT, plain http as an absolute-form request.
    void request_goes_through_the_proxy_data() {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("seen");
        QTest::newRow("https") << "https"
                               << "https_proxy"
                               << "CONNECT " + QString::fromStdString(host_port("https"));
        QTest::newRow("http") << "http"
                              << "http_proxy"
                              << "GET " + QString::fromStdString(server_->url("/doc", "http"));
    }
    void request_goes_through_the_proxy() {
        QFETCH(QString, listener);
        QFETCH(QString, variable);
        QFETCH(QString, seen);
        const ProxyFixture proxy;
        const QByteArray name = variable.toLatin1();
        const ScopedEnvironment set({{name.constData(), proxy.url()}});
        QCOMPARE(http_get_body(request(listener.toStdString()), 100), std::string("through"));
        QCOMPARE(proxy.targets(), QStringList{seen});
    }

    void no_proxy_is_honoured() {
        const ProxyFixture proxy;
        const ScopedEnvironment set({{"https_proxy", proxy.url()}, {"no_proxy", "127.0.0.1"}});
        QCOMPARE(http_get_body(request(), 100), std::string("through"));
        QCOMPARE(proxy.targets(), QStringList{});
    }

    void refusing_proxy_says_so_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message_part");
        QTest::newRow("wants credentials") << 407 << "user name and password";
        QTest::newRow("forbidden") << 403 << "proxy server refused the connection (HTTP 403)";
    }
    void refusing_proxy_says_so() {
        QFETCH(int, status);
        QFETCH(QString, message_part);
        const ProxyFixture proxy(status);
        const ScopedEnvironment set({{"https_proxy", proxy.url()}});
        try {
            http_get_body(request(), 100);
            QFAIL("the request succeeded");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message_part), error.what());
        }
        QCOMPARE(proxy.targets().size(), 1);
    }

    // A proxy that is not there fails at once, naming where it was looked for,
    // rather than after the connect limit.
    void absent_proxy_fails_at_once() {
        const ScopedEnvironment set({{"https_proxy", "http://127.0.0.1:1"}});
        const auto start = std::chrono::steady_clock::now();
        try {
            http_get_body(request(), 100);
            QFAIL("the request succeeded");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("127.0.0.1 port 1"), error.what());
        }
        QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(8));
    }
};

QTEST_GUILESS_MAIN(TestProxy)
#include "test_proxy.moc"
