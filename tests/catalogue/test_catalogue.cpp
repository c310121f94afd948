// The catalogue's JSON rules as one table on the parser alone, and what is
// HTTP's (TLS, redirects, gzip, limits, the proxy) against a real HTTPS
// server on loopback.
#include "catalogue/catalogue.h"
#include "support/https_fixture.h"

#include <QTest>
#include <algorithm>
#include <memory>
#include <stdexcept>

using nlohmann::json;

namespace {

// The catalogue is served at this path in every route here except the redirect target and the loop
// test's own path.
const std::string CATALOGUE_PATH = "/brelixfirmware/version.json";

// Build names in catalogue order, so one QCOMPARE checks both the content and the order.
QStringList names_of(const Catalogue& catalogue) {
    QStringList names;
    for (const FirmwareBuild& build : catalogue.builds)
        names << build.name;
    return names;
}

// Descriptions in the same order as the names; as the rows expect, an absent one reads as an empty
// string.
QStringList descriptions_of(const Catalogue& catalogue) {
    QStringList descriptions;
    for (const FirmwareBuild& build : catalogue.builds)
        descriptions << build.description;
    return descriptions;
}

// JSON written with single quotes, which read better in C++ strings.
std::string doc(std::string text) {
    // Every single quote becomes a double quote, so text inside these documents cannot hold an
    // apostrophe.
    std::ranges::replace(text, '\'', '"');
    return text;
}

// Makes `document` the body of the catalogue path's route; `route` may already carry keys such as
// status, headers, gzip or drop_after_bytes for the fixture.
json served(const std::string& document, json route = json::object()) {
    route["body"] = document;
    return {{CATALOGUE_PATH, route}};
}

// A member value `levels` deep: arrays "[[…]]" or objects {"d": {…}}.
std::string nested(int levels, bool objects = false) {
    // For 3 array levels this gives two opens, "[]", then two closes: "[[[]]]". For 3 object
    // levels it gives {"d":{"d":{}}}.
    const std::string open = objects ? "{\"d\":" : "[";
    const std::string close = objects ? "}" : "]";
    const std::string innermost = objects ? "{}" : "[]";
    std::string text;
    // An upper bound: levels times the open and close lengths covers every level, including the
    // innermost pair.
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

// Three builds listed in the order C, A, B.
std::string cab() {
    // Neither C, A, B nor its reverse is alphabetical, so the rows show that builds come out in
    // document order and are not sorted.
    return doc("{'firmwares': { 'C': {'description': 'third', 'url': 'https://h/c.hex', 'sha256': "
               "''}, 'A': {'description': 'first', 'url': 'https://h/a.hex'}, 'B': "
               "{'description': 'second', 'url': 'https://h/b.hex'}}}");
}

// The catalogue as fetched with `request`: its document read, or the fetch's
// failure as its failure.
Catalogue fetched(const HttpRequest& request) {
    // A fetch or read that throws runtime_error becomes a catalogue with no builds and the message
    // as its failure, the same shape a parse failure has, so every test checks one field.
    try {
        HttpFetch fetch = start_catalogue_fetch(request);
        return parse_catalogue(fetch.body());
    } catch (const std::runtime_error& e) {
        return {.builds = {}, .failure = e.what()};
    }
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    // Created in initTestCase and destroyed in cleanupTestCase, so it lives inside the lifetime of
    // curl_, which is constructed before it and destroyed after it.
    std::unique_ptr<HttpsFixture> server_;

  private slots:
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    // The JSON rules: what each document yields, up to where it fails.
    void reads_data() {
        QTest::addColumn<std::string>("document");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("failure"); // empty: the whole document was read
        // The empty list a row expects when no build was read.
        const QStringList none;
        QTest::newRow("order C, A, B")
            << cab() << QStringList{"C", "A", "B"} << QStringList{"third", "first", "second"} << "";
        QTest::newRow("no description")
            << doc("{'firmwares': {'Plain': {'url': 'https://h/p.hex'}}}") << QStringList{"Plain"}
            << QStringList{""} << "";
        // A missing url still yields a build, and the row expects no failure.
        QTest::newRow("no url") << doc("{'firmwares': {'Draft': {'description': 'soon'}}}")
                                << QStringList{"Draft"} << QStringList{"soon"} << "";
        QTest::newRow("extra members ignored")
            << doc("{'version': 7, 'notes': ['x'], 'firmwares': { 'A': {'description': 'd', "
                   "'url': 'u', 'size': 123, 'tags': {'beta': true}}}}")
            << QStringList{"A"} << QStringList{"d"} << "";
        // Like a missing url: the tile is shown and installing it fails.
        QTest::newRow("url or digest not text")
            << doc("{'firmwares': {'A': {'sha256': 1234}, 'B': {'description': 'b', "
                   "'url': {'href': 'x'}}}}")
            << QStringList{"A", "B"} << QStringList{"", "b"} << "";
        // Document, "firmwares" and the entry are 3 of the levels allowed.
        QTest::newRow("entry member at the depth limit")
            << doc("{'firmwares': {'A': {'x': ") + nested(CATALOGUE_MAX_DEPTH - 3) +
                   doc(", 'description': 'a'}, 'B': {}}}")
            << QStringList{"A", "B"} << QStringList{"a", ""} << "";
        // The member's value is CATALOGUE_MAX_DEPTH - 1 object levels, and the document adds one
        // more, which lands exactly on the limit.
        QTest::newRow("top-level member at the depth limit")
            << "{\"x\": " + nested(CATALOGUE_MAX_DEPTH - 1, true) + doc(", 'firmwares': {'A': {}}}")
            << QStringList{"A"} << QStringList{""} << "";
        // An empty firmwares object is a catalogue with no builds, not a failure.
        QTest::newRow("empty firmwares") << doc("{'firmwares': {}}") << none << none << "";
        QTest::newRow("non-ASCII text")
            << doc("{'firmwares': {'Grüße 2.0': {'description': 'für Geräte ✓'}}}")
            << QStringList{"Grüße 2.0"} << QStringList{"für Geräte ✓"} << "";

        // The expected messages are compared whole. too_deep spells out 16 levels, so these rows
        // pass only while CATALOGUE_MAX_DEPTH is 16.
        const QString not_json = "The firmware list is not valid JSON";
        const QString no_firmwares = "The firmware list has no \"firmwares\"";
        const QString not_an_object = "The firmware list's \"firmwares\" is not an object";
        const QString too_deep = "The firmware list nests deeper than 16 levels";
        // An HTML page fails as JSON text before any key is looked at.
        QTest::newRow("HTML error page")
            << std::string("<html><body><h1>404 Not Found</h1></body></html>") << none << none
            << not_json;
        QTest::newRow("not JSON") << std::string("firmwares: A, B") << none << none << not_json;
        QTest::newRow("truncated JSON")
            << doc("{'firmwares': {'A': {'url': 'u'}") << none << none << not_json;
        // An empty body is also not valid JSON, rather than an empty catalogue.
        QTest::newRow("empty body") << std::string() << none << none << not_json;
        // A top-level array has no member named firmwares, so it reports the missing key rather
        // than a wrong type.
        QTest::newRow("top level is an array")
            << doc("[{'firmwares': {}}]") << none << none << no_firmwares;
        QTest::newRow("no firmwares")
            << doc("{'firmware': {'A': {}}}") << none << none << no_firmwares;
        QTest::newRow("firmwares is an array")
            << doc("{'firmwares': [{'A': {}}]}") << none << none << not_an_object;
        QTest::newRow("firmwares is text")
            << doc("{'firmwares': 'A'}") << none << none << not_an_object;
        QTest::newRow("firmwares is null")
            << doc("{'firmwares': null}") << none << none << not_an_object;
        // When the first entry is bad no build is kept. The next row shows that builds before a
        // bad entry are kept and the ones after it (C) are not.
        QTest::newRow("first entry not an object")
            << doc("{'firmwares': {'A': 'a.hex', 'B': {}, 'C': {}}}") << none << none
            << "The firmware list's entry \"A\" is not an object";
        QTest::newRow("entry mid-list not an object")
            << doc("{'firmwares': {'A': {}, 'B': ['b.hex'], 'C': {}}}") << QStringList{"A"}
            << QStringList{""} << "The firmware list's entry \"B\" is not an object";
        // A description that is not a string, null included, stops the read at that entry. A
        // non-text url or sha256 is kept instead.
        QTest::newRow("description not text")
            << doc("{'firmwares': {'A': {}, 'B': {'description': 2}, 'C': {}}}") << QStringList{"A"}
            << QStringList{""}
            << "The firmware list's entry \"B\" has a \"description\" that is not text";
        QTest::newRow("description null")
            << doc("{'firmwares': {'A': {}, 'B': {'description': null}, 'C': {}}}")
            << QStringList{"A"} << QStringList{""}
            << "The firmware list's entry \"B\" has a \"description\" that is not text";
        // Refused while parsing, before any build is read.
        QTest::newRow("entry member one level past the depth limit")
            << doc("{'firmwares': {'A': {'x': ") + nested(CATALOGUE_MAX_DEPTH - 2) +
                   doc(", 'description': 'a'}, 'B': {}}}")
            << none << none << too_deep;
        // One object level more than the earlier top-level row: CATALOGUE_MAX_DEPTH levels in the
        // member plus the document make one past the limit.
        QTest::newRow("top-level member one level past the depth limit")
            << "{\"x\": " + nested(CATALOGUE_MAX_DEPTH, true) + doc(", 'firmwares': {'A': {}}}")
            << none << none << too_deep;
        // 200,000 array levels take 400,000 bytes, under the 1 MiB cap, so it is the depth check
        // and not the size limit that must refuse this.
        QTest::newRow("entry member nested absurdly deep")
            << doc("{'firmwares': {'A': {'url': 'u'}, 'B': {'x': ") + nested(ABSURD_DEPTH) + "}}}"
            << none << none << too_deep;
        // Depth is refused wherever the deep member sits, before or after firmwares, so the check
        // cannot wait until the key has been found.
        QTest::newRow("top-level member nested absurdly deep, before firmwares")
            << "{\"x\": " + nested(ABSURD_DEPTH) + doc(", 'firmwares': {'A': {}}}") << none << none
            << too_deep;
        QTest::newRow("top-level member nested absurdly deep, after firmwares")
            << doc("{'firmwares': {'A': {}}, 'x': ") + nested(ABSURD_DEPTH) + "}" << none << none
            << too_deep;
        // Here the entry itself is the deep value, rather than a member inside an entry.
        QTest::newRow("entry nested absurdly deep")
            << doc("{'firmwares': {'A': {}, 'B': ") + nested(ABSURD_DEPTH) + doc(", 'C': {}}}")
            << none << none << too_deep;
        // Fewer levels: an object level takes 6 bytes, and the cap is 1 MiB.
        QTest::newRow("objects nested absurdly deep")
            << doc("{'firmwares': {'A': {'x': ") + nested(ABSURD_DEPTH * 3 / 4, true) +
                   doc("}, 'B': {}}}")
            << none << none << too_deep;
    }
    // Each row checks names, descriptions and failure together, so a failing row also shows which
    // builds were read before the stop.
    void reads() {
        QFETCH(std::string, document);
        QFETCH(QStringList, names);
        QFETCH(QStringList, descriptions);
        QFETCH(QString, failure);
        // The parser alone, with no HTTP involved.
        const Catalogue catalogue = parse_catalogue(document);
        QCOMPARE(names_of(catalogue), names);
        QCOMPARE(descriptions_of(catalogue), descriptions);
        QCOMPARE(QString::fromStdString(catalogue.failure), failure);
    }

    // "url" and "sha256" as the entry gives them, for the download to judge.
    void keeps_each_build_as_listed() {
        // Z has a digest and an extra member, M an http url, and N a url and digest that are not
        // strings; all three are kept as given.
        const Catalogue catalogue = parse_catalogue(
            doc("{'firmwares': {'Z': {'url': 'https://h/z.hex', 'sha256': 'AB12', 'x': 1}, "
                "'M': {'url': 'http://h/m.hex', 'description': 'm'}, 'N': {'url': 5, 'sha256': "
                "[1]}}}"));
        QCOMPARE(catalogue.failure, std::string());
        // A non-string url or sha256 becomes NotText with empty text, while an absent one is the
        // default EntryText, as M's sha256 shows.
        const EntryText not_text{.given = EntryText::Given::NotText, .text = {}};
        const std::vector<FirmwareBuild> expected{
            {.name = "Z",
             .description = "",
             .url = EntryText::of("https://h/z.hex"),
             .sha256 = EntryText::of("AB12")},
            {.name = "M", .description = "m", .url = EntryText::of("http://h/m.hex"), .sha256 = {}},
            {.name = "N", .description = "", .url = not_text, .sha256 = not_text},
        };
        // Compares whole builds, so every field the parse fills must match, including the
        // defaults.
        QVERIFY(catalogue.builds == expected);
    }

    // What is HTTP's: the document reaches the parser whole, however it came.
    void loads_data() {
        QTest::addColumn<json>("routes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("descriptions");
        QTest::newRow("plain") << served(cab()) << QStringList{"C", "A", "B"}
                               << QStringList{"third", "first", "second"};
        // The gzip key has the fixture compress the body. The expected builds match the plain row,
        // so the body is decoded before it reaches the parser.
        QTest::newRow("gzip-encoded")
            << served(cab(), {{"gzip", true}}) << QStringList{"C", "A", "B"}
            << QStringList{"third", "first", "second"};
        // The redirect target is written with {https} to name the fixture's HTTPS listener. The
        // client follows it and reads the document from the new path.
        QTest::newRow("redirect followed")
            << json{{CATALOGUE_PATH, {{"redirect_to", "{https}/moved/version.json"}}},
                    {"/moved/version.json", {{"body", cab()}}}}
            << QStringList{"C", "A", "B"} << QStringList{"third", "first", "second"};
        // A 503 whose body is a valid catalogue still parses, because the fetch passes the body on
        // whatever the status.
        QTest::newRow("status not examined")
            << served(cab(), {{"status", 503}}) << QStringList{"C", "A", "B"}
            << QStringList{"third", "first", "second"};
    }
    void loads() {
        QFETCH(json, routes);
        QFETCH(QStringList, names);
        QFETCH(QStringList, descriptions);
        server_->set_routes(routes);
        const Catalogue catalogue =
            fetched(catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        QCOMPARE(catalogue.failure, std::string());
        QCOMPARE(names_of(catalogue), names);
        QCOMPARE(descriptions_of(catalogue), descriptions);
    }

    // Through a proxy fixture, with the environment changed only for this scope.
    void loads_through_the_proxy() {
        server_->set_routes(served(doc("{'firmwares': {'A': {}, 'B': {}}}")));
        const ProxyFixture proxy;
        // https_proxy points the request at the proxy, and an empty no_proxy exempts no host from
        // it.
        const ScopedEnvironment set({{"https_proxy", proxy.url()}, {"no_proxy", ""}});
        const Catalogue catalogue =
            fetched(catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        QCOMPARE(names_of(catalogue), QStringList({"A", "B"}));
        const std::string host = server_->base().substr(std::string("https://").size());
        // Exactly one request passed through the proxy.
        QCOMPARE(proxy.requests().size(), std::size_t{1});
        QCOMPARE(proxy.requests()[0].at("target").get<std::string>(), host);
    }

    // What HTTP refuses, each with a message that says what went wrong.
    void fails_data() {
        QTest::addColumn<json>("routes");
        // Which of the fixture's listeners the URL points at: https, untrusted, wrong_host, http
        // or silent.
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("message_part"); // empty: curl's words, which vary
        // A 404 with an HTML type still reaches the parser, so the message is the JSON one and not
        // an HTTP status.
        QTest::newRow("HTML error page")
            << served("<html><body><h1>404 Not Found</h1></body></html>",
                      {{"status", 404}, {"headers", {{"Content-Type", "text/html"}}}})
            << "https"
            << "The firmware list is not valid JSON";
        // A redirect to plain http is refused, and curl's message names the protocol.
        QTest::newRow("redirect to http")
            << json{{CATALOGUE_PATH, {{"redirect_to", "{http}" + CATALOGUE_PATH}}}} << "https"
            << "Protocol \"http\"";
        QTest::newRow("untrusted CA") << served(doc("{'firmwares': {'A': {}}}")) << "untrusted"
                                      << "certificate";
        QTest::newRow("host name mismatch")
            << served(doc("{'firmwares': {'A': {}}}")) << "wrong_host"
            << "name";
        QTest::newRow("plain http") << served(doc("{'firmwares': {'A': {}}}")) << "http"
                                    << "Protocol \"http\"";
        // An empty message_part matches any message, because contains("") is true, so this row
        // checks only that it fails with no builds.
        QTest::newRow("connection dropped")
            << served(doc("{'firmwares': {'A': {}, 'B': {}}}"), {{"drop_after_bytes", 10}})
            << "https"
            << "";
    }
    void fails() {
        QFETCH(json, routes);
        QFETCH(QString, listener);
        QFETCH(QString, message_part);
        server_->set_routes(routes);
        const Catalogue catalogue = fetched(catalogue_request(
            server_->url(CATALOGUE_PATH, listener.toStdString()), server_->ca_path()));
        const QString failure = QString::fromStdString(catalogue.failure);
        QVERIFY(!failure.isEmpty());
        // The failure text is printed when the check fails.
        QVERIFY2(failure.contains(message_part, Qt::CaseInsensitive), qPrintable(failure));
        QCOMPARE(names_of(catalogue), QStringList());
    }

    void fetches_once_with_get() {
        server_->set_routes(served(doc("{'firmwares': {}}")));
        // Counted from before, because the server's log also holds the requests of earlier tests.
        const std::size_t before = server_->requests().size();
        const Catalogue catalogue =
            fetched(catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        QCOMPARE(catalogue.failure, std::string());
        const json requests = server_->requests();
        QCOMPARE(requests.size(), before + 1);
        QCOMPARE(requests.back().at("method").get<std::string>(), std::string("GET"));
        QCOMPARE(requests.back().at("path").get<std::string>(), CATALOGUE_PATH);
    }

    // The first request and every redirect the client follows, then no more.
    void redirect_loop_stops_at_the_limit() {
        // This path is used only here, so count_if counts only this test's requests.
        const std::string loop = "/loop/version.json"; // asked for by this test alone
        server_->set_routes({{loop, {{"redirect_to", "{https}" + loop}}}});
        const Catalogue catalogue =
            fetched(catalogue_request(server_->url(loop), server_->ca_path()));
        QVERIFY2(
            QString::fromStdString(catalogue.failure).contains("redirect", Qt::CaseInsensitive),
            catalogue.failure.c_str());
        const json requests = server_->requests();
        const auto asked = std::ranges::count_if(
            requests, [&](const json& request) { return request.at("path") == loop; });
        // The first request plus one per followed redirect: were HTTP_MAX_REDIRECTS 5, the server
        // would see 6.
        QCOMPARE(asked, 1 + HTTP_MAX_REDIRECTS);
        QCOMPARE(names_of(catalogue), QStringList());
    }

    // Expects nothing to be listening on port 1 of loopback, and gives no CA path, so any failure
    // message is accepted.
    void unreachable_server_fails() {
        const Catalogue catalogue =
            fetched(catalogue_request("https://127.0.0.1:1" + CATALOGUE_PATH, ""));
        QVERIFY(!catalogue.failure.empty());
        QVERIFY(catalogue.builds.empty());
    }

    void oversized_document_fails() {
        // The padding alone is CATALOGUE_MAX_BYTES, so the JSON around it puts the body over the
        // cap.
        const std::string huge =
            doc("{'firmwares': {}, 'pad': '") + std::string(CATALOGUE_MAX_BYTES, 'x') + doc("'}");
        server_->set_routes(served(huge));
        const Catalogue catalogue =
            fetched(catalogue_request(server_->url(CATALOGUE_PATH), server_->ca_path()));
        // The exact message, naming the cap in bytes.
        QCOMPARE(catalogue.failure,
                 "The response is larger than " + std::to_string(CATALOGUE_MAX_BYTES) + " bytes");
    }
};

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
