// The catalogue's 10-second limits with their real values: slow, so labelled
// "slow" (skip locally with `ctest -LE slow`).
#include "catalogue/catalogue.h"
#include "support/https_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <stdexcept>

using nlohmann::json;

class TestCatalogueTimeout : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;

  private slots:
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    void silent_server_fails_after_about_10_s_data() {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<json>("routes");
        QTest::addColumn<QString>("message_part");
        // The silent listener accepts the connection and never sends anything; the message must
        // mention a timeout.
        QTest::newRow("accepts and never answers") << "silent" << json::object() << "timeout";
        // The headers are held back for 60 s, far past the 10 s limit, and this case expects "too
        // slow" in the message.
        QTest::newRow("never sends its headers")
            << "https"
            << json{{"/brelixfirmware/version.json",
                     {{"body", "{\"firmwares\": {}}"}, {"stall_before_headers_s", 60}}}}
            << "too slow";
    }
    void silent_server_fails_after_about_10_s() {
        QFETCH(QString, listener);
        QFETCH(json, routes);
        QFETCH(QString, message_part);
        server_->set_routes(routes);
        const HttpRequest request =
            catalogue_request(server_->url("/brelixfirmware/version.json", listener.toStdString()),
                              server_->ca_path());
        // Times the whole fetch, including the body read.
        QElapsedTimer clock;
        clock.start();
        try {
            HttpFetch fetch = start_catalogue_fetch(request);
            (void)fetch.body();
            QFAIL("the catalogue came");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message_part, Qt::CaseInsensitive),
                     error.what());
        }
        const qint64 waited_ms = clock.elapsed();
        // From 9 to 20 s: near enough to 10 s to show that the real limit fired, with room for a
        // slow machine.
        QVERIFY2(waited_ms >= 9'000 && waited_ms < 20'000, qPrintable(QString::number(waited_ms)));
    }
};

QTEST_MAIN(TestCatalogueTimeout)
#include "test_catalogue_timeout.moc"
