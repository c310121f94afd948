// The catalogue's 10-second limits with their real values: slow, so labelled
// "slow" (skip locally with `ctest -LE slow`).
#include "catalogue/catalogue.h"
#include "support/https_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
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
        QTest::newRow("accepts and never answers") << "silent" << json::object();
        QTest::newRow("never sends its headers")
            << "https"
            << json{{"/brelixfirmware/version.json",
                     {{"body", "{\"firmwares\": {}}"}, {"stall_before_headers_s", 60}}}};
    }
    void silent_server_fails_after_about_10_s() {
        QFETCH(QString, listener);
        QFETCH(json, routes);
        server_->set_routes(routes);
        auto w = build_window(QString(), QSize(1366, 768));
        nlohmann::ordered_json firmware_data;
        const HttpRequest request =
            catalogue_request(server_->url("/brelixfirmware/version.json", listener.toStdString()),
                              server_->ca_path());
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 load_firmware_list(*w, firmware_data, request));
        const qint64 waited_ms = clock.elapsed();
        QVERIFY2(waited_ms >= 9'000 && waited_ms < 20'000, qPrintable(QString::number(waited_ms)));
        QCOMPARE(w->status_line->text(), QStringLiteral("Connect your Device"));
    }
};

QTEST_MAIN(TestCatalogueTimeout)
#include "test_catalogue_timeout.moc"
