#include "catalogue/catalogue.h"
#include "support/https_fixture.h"
#include "support/window_harness.h"
#include "window/tiles.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <stdexcept>

using nlohmann::json;

namespace {

const std::string CATALOGUE_PATH = "/brelixfirmware/version.json";

// The tiles' titles and descriptions, top to bottom.
QStringList tile_texts(const Window& w, const char* part) {
    QStringList texts;
    for (int i = 0; i < w.tile_column->count(); ++i) {
        const QLayout* slot = w.tile_column->itemAt(i)->layout();
        if (slot)
            texts << slot->itemAt(0)->widget()->findChild<QLabel*>(part)->text();
    }
    return texts;
}

// JSON written with single quotes, which read better in C++ strings.
std::string doc(std::string text) {
    std::ranges::replace(text, '\'', '"');
    return text;
}

json served(const std::string& document, json route = json::object()) {
    route["body"] = document;
    return {{CATALOGUE_PATH, route}};
}

// A member value `levels` deep: arrays "[[…]]" or objects {"d": {…}}.
std::string nested(int levels, bool objects = false) {
    const std::string open = objects ? "{\"d\":" : "[";
    const std::string close = objects ? "}" : "]";
    const std::string innermost = objects ? "{}" : "[]";
    std::string text;
    text.reserve(levels * (open.size() + close.size()));
    for (int i = 1; i < levels; ++i)
        text += open;
    text += innermost;
    for (int i = 1; i < levels; ++i)
        text += close;
    return text;
}

// Far deeper than any catalogue, and still under the size cap: copying
// such a value recursively overflows the stack.
constexpr int ABSURD_DEPTH = 200'000;

QStringList keys_of(const nlohmann::ordered_json& object) {
    QStringList keys;
    for (const auto& [name, entry] : object.items())
        keys << QString::fromStdString(name);
    return keys;
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;

  private slots:
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    void loads_data() {
        QTest::addColumn<json>("routes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("descriptions");
        const std::string cab =
            doc("{'firmwares': { 'C': {'description': 'third', 'url': 'https://h/c.hex', 'sha256': "
                "''}, 'A': {'description': 'first', 'url': 'https://h/a.hex'}, 'B': "
                "{'description': 'second', 'url': 'https://h/b.hex'}}}");
        QTest::newRow("order C, A, B")
            << served(cab) << QStringList{"C", "A", "B"} << QStringList{"third", "first", "second"};
        QTest::newRow("no description")
            << served(doc("{'firmwares': {'Plain': {'url': 'https://h/p.hex'}}}"))
            << QStringList{"Plain"} << QStringList{""};
        QTest::newRow("no url") << served(doc("{'firmwares': {'Draft': {'description': 'soon'}}}"))
                                << QStringList{"Draft"} << QStringList{"soon"};
        QTest::newRow("extra members ignored")
            << served(doc("{'version': 7, 'notes': ['x'], 'firmwares': { 'A': {'description': 'd', "
                          "'url': 'u', 'size': 123, 'tags': {'beta': true}}}}"))
            << QStringList{"A"} << QStringList{"d"};
        // Like a missing url: the tile is shown and installing it fails.
        QTest::newRow("url or digest not text")
            << served(doc("{'firmwares': {'A': {'sha256': 1234}, 'B': {'description': 'b', "
                          "'url': {'href': 'x'}}}}"))
            << QStringList{"A", "B"} << QStringList{"", "b"};
        // Document, "firmwares" and the entry are 3 of the levels allowed.
        QTest::newRow("entry member at the depth limit")
            << served(doc("{'firmwares': {'A': {'x': ") + nested(CATALOGUE_MAX_DEPTH - 3) +
                      doc(", 'description': 'a'}, 'B': {}}}"))
            << QStringList{"A", "B"} << QStringList{"a", ""};
        QTest::newRow("top-level member at the depth limit")
            << served("{\"x\": " + nested(CATALOGUE_MAX_DEPTH - 1, true) +
                      doc(", 'firmwares': {'A': {}}}"))
            << QStringList{"A"} << QStringList{""};
        QTest::newRow("empty firmwares")
            << served(doc("{'firmwares': {}}")) << QStringList{} << QStringList{};
        QTest::newRow("non-ASCII text")
            << served(doc("{'firmwares': {'Grüße 2.0': {'description': 'für Geräte ✓'}}}"))
            << QStringList{"Grüße 2.0"} << QStringList{"für Geräte ✓"};
        QTest::newRow("gzip-encoded") << served(cab, {{"gzip", true}}) << QStringList{"C", "A", "B"}
                                      << QStringList{"third", "first", "second"};
        QTest::newRow("redirect followed")
            << json{{CATALOGUE_PATH, {{"redirect_to", "{https}/moved/version.json"}}},
                    {"/moved/version.json", {{"body", cab}}}}
            << QStringList{"C", "A", "B"} << QStringList{"third", "first", "second"};
        QTest::newRow("status not examined")
            << served(cab, {{"status", 503}}) << QStringList{"C", "A", "B"}
            << QStringList{"third", "first", "second"};
    }
    void loads() {
        QFETCH(json, routes);
        QFETCH(QStringList, names);
        QFETCH(QStringList, descriptions);
        server_->set_routes(routes);
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        load_firmware_list(*w, firmware_data,
                           catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        QCOMPARE(tile_texts(*w, "tile_title"), names);
        QCOMPARE(tile_texts(*w, "tile_description"), descriptions);
        QCOMPARE(keys_of(firmware_data), names);
        QCOMPARE(w->status_line->text(), QStringLiteral("Connect your Device"));
        QVERIFY(!w->update_btn->isEnabled());
        QVERIFY(w->firmware_var.isEmpty());
    }

    void catalogue_is_kept_as_served() {
        const std::string document = doc("{'firmwares': {'Z': {'url': 'https://h/z.hex', 'sha256': "
                                         "'AB12', 'x': 1}, 'M': {'url': 'http://h/m.hex'}}}");
        server_->set_routes(served(document));
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        load_firmware_list(*w, firmware_data,
                           catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        QVERIFY(firmware_data == nlohmann::ordered_json::parse(document)["firmwares"]);
        QCOMPARE(firmware_data["Z"]["sha256"].get<std::string>(), std::string("AB12"));
    }

    void loads_through_the_proxy() {
        server_->set_routes(served(doc("{'firmwares': {'A': {}, 'B': {}}}")));
        const ProxyFixture proxy;
        const ScopedEnvironment set({{"https_proxy", proxy.url()}, {"no_proxy", ""}});
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        load_firmware_list(*w, firmware_data,
                           catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        QCOMPARE(tile_texts(*w, "tile_title"), QStringList({"A", "B"}));
        const std::string host = server_->base().substr(std::string("https://").size());
        QCOMPARE(proxy.requests().size(), std::size_t{1});
        QCOMPARE(proxy.requests()[0].at("target").get<std::string>(), host);
    }

    void fails_data() {
        QTest::addColumn<json>("routes");
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QStringList>("names_kept");
        QTest::addColumn<QStringList>("catalogue_kept");
        const QStringList none;
        QTest::newRow("HTML error page")
            << served("<html><body><h1>404 Not Found</h1></body></html>",
                      {{"status", 404}, {"headers", {{"Content-Type", "text/html"}}}})
            << "https" << none << none;
        QTest::newRow("not JSON") << served("firmwares: A, B") << "https" << none << none;
        QTest::newRow("truncated JSON")
            << served(doc("{'firmwares': {'A': {'url': 'u'}")) << "https" << none << none;
        QTest::newRow("empty body") << served("") << "https" << none << none;
        QTest::newRow("top level is an array")
            << served(doc("[{'firmwares': {}}]")) << "https" << none << none;
        QTest::newRow("no firmwares")
            << served(doc("{'firmware': {'A': {}}}")) << "https" << none << none;
        QTest::newRow("firmwares is an array")
            << served(doc("{'firmwares': [{'A': {}}]}")) << "https" << none << none;
        QTest::newRow("firmwares is text")
            << served(doc("{'firmwares': 'A'}")) << "https" << none << none;
        QTest::newRow("firmwares is null")
            << served(doc("{'firmwares': null}")) << "https" << none << none;
        const QStringList abc{"A", "B", "C"};
        QTest::newRow("first entry not an object")
            << served(doc("{'firmwares': {'A': 'a.hex', 'B': {}, 'C': {}}}")) << "https" << none
            << abc;
        QTest::newRow("entry mid-list not an object")
            << served(doc("{'firmwares': {'A': {}, 'B': ['b.hex'], 'C': {}}}")) << "https"
            << QStringList{"A"} << abc;
        QTest::newRow("description not text")
            << served(doc("{'firmwares': {'A': {}, 'B': {'description': 2}, 'C': {}}}")) << "https"
            << QStringList{"A"} << abc;
        QTest::newRow("description null")
            << served(doc("{'firmwares': {'A': {}, 'B': {'description': null}, 'C': {}}}"))
            << "https" << QStringList{"A"} << abc;
        QTest::newRow("redirect to http")
            << json{{CATALOGUE_PATH, {{"redirect_to", "{http}" + CATALOGUE_PATH}}}} << "https"
            << none << none;
        QTest::newRow("untrusted CA")
            << served(doc("{'firmwares': {'A': {}}}")) << "untrusted" << none << none;
        QTest::newRow("host name mismatch")
            << served(doc("{'firmwares': {'A': {}}}")) << "wrong_host" << none << none;
        QTest::newRow("plain http")
            << served(doc("{'firmwares': {'A': {}}}")) << "http" << none << none;
        // Refused while parsing, before any tile is made or anything kept.
        QTest::newRow("entry member one level past the depth limit")
            << served(doc("{'firmwares': {'A': {'x': ") + nested(CATALOGUE_MAX_DEPTH - 2) +
                      doc(", 'description': 'a'}, 'B': {}}}"))
            << "https" << none << none;
        QTest::newRow("top-level member one level past the depth limit")
            << served("{\"x\": " + nested(CATALOGUE_MAX_DEPTH, true) +
                      doc(", 'firmwares': {'A': {}}}"))
            << "https" << none << none;
        QTest::newRow("entry member nested absurdly deep")
            << served(doc("{'firmwares': {'A': {'url': 'u'}, 'B': {'x': ") + nested(ABSURD_DEPTH) +
                      "}}}")
            << "https" << none << none;
        QTest::newRow("top-level member nested absurdly deep, before firmwares")
            << served("{\"x\": " + nested(ABSURD_DEPTH) + doc(", 'firmwares': {'A': {}}}"))
            << "https" << none << none;
        QTest::newRow("top-level member nested absurdly deep, after firmwares")
            << served(doc("{'firmwares': {'A': {}}, 'x': ") + nested(ABSURD_DEPTH) + "}") << "https"
            << none << none;
        QTest::newRow("entry nested absurdly deep")
            << served(doc("{'firmwares': {'A': {}, 'B': ") + nested(ABSURD_DEPTH) +
                      doc(", 'C': {}}}"))
            << "https" << none << none;
        // Fewer levels: an object level takes 6 bytes, and the cap is 1 MiB.
        QTest::newRow("objects nested absurdly deep")
            << served(doc("{'firmwares': {'A': {'x': ") + nested(ABSURD_DEPTH * 3 / 4, true) +
                      doc("}, 'B': {}}}"))
            << "https" << none << none;
        QTest::newRow("connection dropped")
            << served(doc("{'firmwares': {'A': {}, 'B': {}}}"), {{"drop_after_bytes", 10}})
            << "https" << none << none;
    }
    void fails() {
        QFETCH(json, routes);
        QFETCH(QString, listener);
        QFETCH(QStringList, names_kept);
        QFETCH(QStringList, catalogue_kept);
        server_->set_routes(routes);
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        const HttpRequest request = catalogue_request(
            server_->url(CATALOGUE_PATH, listener.toStdString()), server_->ca_path());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 load_firmware_list(*w, firmware_data, request));
        QCOMPARE(tile_texts(*w, "tile_title"), names_kept);
        QCOMPARE(keys_of(firmware_data), catalogue_kept);
        QCOMPARE(w->status_line->text(), QStringLiteral("Connect your Device"));
        QVERIFY(!w->update_btn->isEnabled());
    }

    // Tiles made before a failure can be chosen like any other.
    void tiles_before_a_failure_work() {
        server_->set_routes(served(doc("{'firmwares': {'A': {'url': 'u'}, 'B': 5}}")));
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 load_firmware_list(*w, firmware_data,
                                                    catalogue_request(server_->url(CATALOGUE_PATH),
                                                                      server_->ca_path())));
        auto* tile = w->firmware_frame->findChild<QWidget*>("tile");
        QVERIFY(tile);
        QVERIFY(tile->isVisible());
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(w->firmware_var, QStringLiteral("A"));
        QVERIFY(w->update_btn->isEnabled());
        QCOMPARE(w->status_line->text(), QStringLiteral("Ready to update"));
    }

    void fetches_once_with_get() {
        server_->set_routes(served(doc("{'firmwares': {}}")));
        const std::size_t before = server_->requests().size();
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        load_firmware_list(*w, firmware_data,
                           catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        const json requests = server_->requests();
        QCOMPARE(requests.size(), before + 1);
        QCOMPARE(requests.back().at("method").get<std::string>(), std::string("GET"));
        QCOMPARE(requests.back().at("path").get<std::string>(), CATALOGUE_PATH);
    }

    // The first request and every redirect the client follows, then no more.
    void redirect_loop_stops_at_the_limit() {
        const std::string loop = "/loop/version.json"; // asked for by this test alone
        server_->set_routes({{loop, {{"redirect_to", "{https}" + loop}}}});
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            load_firmware_list(*w, firmware_data,
                               catalogue_request(server_->url(loop), server_->ca_path())));
        const json requests = server_->requests();
        const auto asked = std::ranges::count_if(
            requests, [&](const json& request) { return request.at("path") == loop; });
        QCOMPARE(asked, 1 + HTTP_MAX_REDIRECTS);
        QCOMPARE(tile_texts(*w, "tile_title"), QStringList());
        QVERIFY(firmware_data.empty());
    }

    void unreachable_server_fails_after_the_prompt() {
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            load_firmware_list(*w, firmware_data,
                               catalogue_request("https://127.0.0.1:1" + CATALOGUE_PATH, "")));
        QCOMPARE(w->status_line->text(), QStringLiteral("Connect your Device"));
        QVERIFY(firmware_data.empty());
    }

    void oversized_document_fails() {
        const std::string huge =
            doc("{'firmwares': {}, 'pad': '") + std::string(CATALOGUE_MAX_BYTES, 'x') + doc("'}");
        server_->set_routes(served(huge));
        const auto w = shown_window();
        QVERIFY(w);
        nlohmann::ordered_json firmware_data;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 load_firmware_list(*w, firmware_data,
                                                    catalogue_request(server_->url(CATALOGUE_PATH),
                                                                      server_->ca_path())));
    }
};

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
