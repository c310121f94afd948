/*
 * Runs the HTTP client against a local HTTPS fixture server and checks what the client delivers:
 * body bytes, the headers of the final response, and the errors it throws. Each test sets the
 * fixture's routes, which describe per path what to answer, and then requests one of them. Most
 * tests go through get(), which records every headers call and joins the body pieces, so a test
 * can count headers calls and catch a piece that came before any headers. Data-driven tests pair a
 * _data function that adds rows with a test body that fetches them by column name.
 */
#include "support/https_fixture.h"
#include "transfer/http_client.h"

#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

// What on_headers saw in one call: the status and the fields asked for
// (read there, as libcurl holds them only during the call).
struct Seen {
    // Stays 0 unless on_headers ran; then it holds the status that call reported.
    long status = 0;
    // One key per name passed to get(), holding nullopt where the lookup found no such field.
    std::map<std::string, std::optional<std::string>> fields;
};

// Everything one get() call collected, in arrival order.
struct Received {
    std::vector<Seen> headers; // one entry per on_headers call
    std::string body;
    // Once set it stays set, even if headers arrive later, so a single early piece is enough to
    // fail the check.
    bool piece_before_headers = false;
};

// Runs one http_get synchronously and returns what it delivered; any exception thrown by http_get
// passes straight out, which the refused and timeout tests rely on.
Received get(const HttpRequest& request, const std::vector<std::string>& names = {}) {
    Received got;
    http_get(
        request,
        [&got, &names](const HttpHeaders& headers) {
            // A new Seen per call, so a second headers call would show up as a second entry rather
            // than overwrite the first.
            Seen seen{.status = headers.status, .fields = {}};
            for (const std::string& name : names)
                seen.fields[name] = headers.find(name);
            got.headers.push_back(std::move(seen));
        },
        [&got](std::string_view piece) {
            // Checked before the append, so the flag reflects whether headers had been seen when
            // this piece arrived.
            got.piece_before_headers = got.piece_before_headers || got.headers.empty();
            got.body += piece;
        });
    return got;
}

// Builds deterministic filler text so large bodies can be compared byte for byte.
std::string pattern(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return text;
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    // Held by pointer so the server starts in initTestCase and stops in cleanupTestCase rather
    // than with the object.
    std::unique_ptr<HttpsFixture> server_;

    // The listener names used here are "https", "http", "untrusted", "wrong_host" and "silent";
    // setting ca_bundle to the fixture's CA is what lets the default "https" listener be trusted.
    [[nodiscard]] HttpRequest request(std::string_view path,
                                      std::string_view listener = "https") const {
        HttpRequest r;
        r.url = server_->url(path, listener);
        r.ca_bundle = server_->ca_path();
        return r;
    }

  private slots:
    // One server for the whole class; each test replaces its routes before requesting.
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    void body_arrives_whole_data() {
        QTest::addColumn<json>("routes");
        QTest::addColumn<QByteArray>("body");
        const std::string big = pattern(100'000);
        // Each row maps paths to an answer; the expected body is compared against what get()
        // joined.
        QTest::newRow("plain") << json{{"/doc", {{"body", "hello"}}}} << QByteArray("hello");
        QTest::newRow("empty") << json{{"/doc", {{"body", ""}}}} << QByteArray();
        QTest::newRow("gzip") << json{{"/doc", {{"body", big}, {"gzip", true}}}}
                              << QByteArray::fromStdString(big);
        QTest::newRow("chunked") << json{{"/doc", {{"body", big}, {"chunked", true}}}}
                                 << QByteArray::fromStdString(big);
        // A null content_length sends no length, so the body ends only when the connection closes.
        QTest::newRow("no length") << json{{"/doc", {{"body", big}, {"content_length", nullptr}}}}
                                   << QByteArray::fromStdString(big);
        // A braced name in redirect_to stands for a fixture listener, as the redirect rows in
        // refused_data use it; this row redirects twice with different statuses.
        QTest::newRow("two redirects")
            << json{{"/doc", {{"redirect_to", "/hop"}, {"status", 301}}},
                    {"/hop", {{"redirect_to", "{https}/end"}, {"status", 307}}},
                    {"/end", {{"body", "arrived"}}}}
            << QByteArray("arrived");
        // An error status still delivers its body rather than throwing.
        QTest::newRow("error status")
            << json{{"/doc", {{"status", 500}, {"body", "<html>oops</html>"}}}}
            << QByteArray("<html>oops</html>");
    }
    void body_arrives_whole() {
        QFETCH(json, routes);
        QFETCH(QByteArray, body);
        server_->set_routes(routes);
        // Only the "no length" row has the key; where such bodies cannot be read the request must
        // at least fail with an exception before the row is skipped.
        if (routes.at("/doc").contains("content_length") && !reads_bodies_ended_by_close()) {
            // It must still end, with a message, not hang.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, get(request("/doc")));
            QSKIP(ENDED_BY_CLOSE_SKIP);
        }
        const Received got = get(request("/doc"));
        QCOMPARE(QByteArray::fromStdString(got.body), body);
        // Exactly one headers call, even after two redirects.
        QCOMPARE(got.headers.size(), std::size_t{1});
        QVERIFY(!got.piece_before_headers);
    }

    void gzip_is_asked_for_and_undone() {
        server_->set_routes({{"/doc", {{"body", "squeezed"}, {"gzip", true}}}});
        // The second argument is a size limit; body_limit_holds shows a body exactly at the limit
        // passes.
        QCOMPARE(http_get_body(request("/doc"), 1000), std::string("squeezed"));
        // The fixture logs each request it received; the last one is this request, whose headers
        // show what the client asked for.
        const json last = server_->requests().back();
        QVERIFY(last.at("headers").contains("Accept-Encoding"));
        QVERIFY(last.at("headers").at("Accept-Encoding").get<std::string>().find("gzip") !=
                std::string::npos);
    }

    // The download sizes its progress from the final response, not a redirect's.
    void headers_are_the_final_responses() {
        server_->set_routes(
            {{"/doc", {{"redirect_to", "/end"}, {"headers", {{"X-Hop", "first"}}}}},
             {"/end", {{"body", "0123456789"}, {"headers", {{"X-Final", "yes"}}}}}});
        // Asking for both the lower- and upper-case length shows that lookups ignore letter case.
        const Received got = get(
            request("/doc"), {"content-length", "CONTENT-LENGTH", "x-final", "x-hop", "location"});
        QCOMPARE(got.headers.size(), std::size_t{1});
        const Seen& headers = got.headers.front();
        QCOMPARE(headers.status, 200L);
        QCOMPARE(headers.fields.at("content-length"), std::optional<std::string>("10"));
        QCOMPARE(headers.fields.at("CONTENT-LENGTH"), std::optional<std::string>("10"));
        QCOMPARE(headers.fields.at("x-final"), std::optional<std::string>("yes"));
        // A header sent only by the redirect must not show through on the final response.
        QCOMPARE(headers.fields.at("x-hop"), std::nullopt);
        QCOMPARE(headers.fields.at("location"), std::nullopt);
    }

    // Header lines as servers may send them, and the value that each field
    // then has (nullopt: no such field).
    void header_lines_become_fields_data() {
        QTest::addColumn<json>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<std::string>>("value");
        using Value = std::optional<std::string>;
        // Surrounding blanks are trimmed from the value.
        QTest::newRow("blanks around the value")
            << json{"X-Final:  yes "} << "x-final" << Value("yes");
        QTest::newRow("a colon in the value")
            << json{"X-Where: https://host:8443/a"} << "X-Where" << Value("https://host:8443/a");
        // An empty value is a present field with "", unlike nullopt for an absent one.
        QTest::newRow("an empty value") << json{"X-Empty:"} << "x-empty" << Value("");
        // libcurl joins a continuation with one space, and keeps its blanks.
        QTest::newRow("folded value")
            << json{"X-Long: one", "  two", "\tthree"} << "x-long" << Value("one two\tthree");
        // With nothing after the colon, the continuation alone becomes the value, without a
        // leading space.
        QTest::newRow("a value that starts on its continuation")
            << json{"X-Late:", "  value"} << "x-late" << Value("value");
        QTest::newRow("a blank continuation")
            << json{"X-Short: one", " "} << "x-short" << Value("one");
        // With a repeated field, the first value wins whatever the case of the name.
        QTest::newRow("the first of two, letter case ignored")
            << json{"X-A: b", "x-a: c"} << "X-A" << Value("b");
        // A lookup must match a whole name, not a prefix.
        QTest::newRow("a name's beginning is no name") << json{"X-A: b"} << "x-" << Value();
    }
    void header_lines_become_fields() {
        QFETCH(json, lines);
        QFETCH(QString, name);
        QFETCH(std::optional<std::string>, value);
        // header_lines sends these raw lines as the response's header block.
        server_->set_routes({{"/doc", {{"body", "0123456789"}, {"header_lines", lines}}}});
        const Received got = get(request("/doc"), {name.toStdString()});
        QCOMPARE(got.headers.front().fields.at(name.toStdString()), value);
        // Unusual header lines must not disturb the body.
        QCOMPARE(got.body, std::string("0123456789"));
    }

    // A 404 reaches on_headers as a status and its body is delivered; nothing throws.
    void status_is_reported_not_judged() {
        server_->set_routes({{"/doc", {{"status", 404}, {"body", "missing"}}}});
        const Received got = get(request("/doc"));
        QCOMPARE(got.headers.front().status, 404L);
        QCOMPARE(got.body, std::string("missing"));
    }

    void refused_data() {
        QTest::addColumn<json>("routes");
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("protocols");
        QTest::addColumn<bool>("trust_fixture_ca");
        // An empty message_part matches any message, so those rows only require that the error has
        // some text.
        QTest::addColumn<QString>("message_part");
        const json doc{{"/doc", {{"body", "secret"}}}};
        QTest::newRow("untrusted CA") << doc << "untrusted"
                                      << "https" << true << "certificate";
        QTest::newRow("wrong host") << doc << "wrong_host"
                                    << "https" << true << "name";
        // Clearing ca_bundle leaves only the system store, which does not hold the fixture's CA.
        QTest::newRow("system store lacks the fixture CA") << doc << "https"
                                                           << "https" << false << "certificate";
        QTest::newRow("http when only https") << doc << "http"
                                              << "https" << true << "Protocol \"http\"";
        QTest::newRow("redirect to http")
            << json{{"/doc", {{"redirect_to", "{http}/doc"}}}} << "https"
            << "https" << true << "Protocol \"http\"";
        // Even with http allowed, a redirect to a file URL is refused.
        QTest::newRow("redirect to file")
            << json{{"/doc", {{"redirect_to", "file:///etc/passwd"}}}} << "https"
            << "http,https" << true << "Protocol \"file\"";
        QTest::newRow("redirect loop") << json{{"/doc", {{"redirect_to", "/doc"}}}} << "https"
                                       << "https" << true << "redirect";
        // Both truncation rows must throw, whatever the message says.
        QTest::newRow("dropped mid-body")
            << json{{"/doc", {{"body", pattern(20'000)}, {"drop_after_bytes", 5000}}}} << "https"
            << "https" << true << "";
        QTest::newRow("shorter than declared")
            << json{{"/doc", {{"body", "short"}, {"content_length", 50}}}} << "https"
            << "https" << true << "";
        // libcurl keeps every field for curl_easy_header, and refuses what is none.
        QTest::newRow("a header line without a colon")
            << json{{"/doc", {{"body", "x"}, {"header_lines", {"garbage"}}}}} << "https"
            << "https" << true << "Header without colon";
        // An unknown name in protocols fails while the request is being set up.
        QTest::newRow("unknown protocol name") << doc << "https"
                                               << "https,nonsense" << true << "set up";
    }
    void refused() {
        QFETCH(json, routes);
        QFETCH(QString, listener);
        QFETCH(QString, protocols);
        QFETCH(bool, trust_fixture_ca);
        QFETCH(QString, message_part);
        server_->set_routes(routes);
        HttpRequest r = request("/doc", listener.toStdString());
        r.protocols = protocols.toStdString();
        if (!trust_fixture_ca)
            r.ca_bundle.clear();
        try {
            get(r);
            // Only the row that relies on the system store may be skipped, and only in the
            // environment under_wine detects.
            if (!trust_fixture_ca && under_wine())
                QSKIP("Wine's Schannel checks no server certificate against the system store: "
                      "one whose CA is in no store was taken");
            QFAIL("the request succeeded");
        } catch (const std::runtime_error& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(!message.isEmpty(), "no message");
            // The caught message is used as the failure text, so a mismatch shows what was
            // actually said.
            QVERIFY2(message.contains(message_part, Qt::CaseInsensitive), error.what());
        }
    }

    // Allowing "http" in protocols lets an https request follow a redirect to plain http; the
    // fixture log confirms the last request came in over the http listener.
    void firmware_may_come_over_http() {
        server_->set_routes(
            {{"/doc", {{"redirect_to", "{http}/plain"}}}, {"/plain", {{"body", "hex"}}}});
        HttpRequest r = request("/doc");
        r.protocols = "http,https";
        QCOMPARE(http_get_body(r, 100), std::string("hex"));
        QCOMPARE(server_->requests().back().at("listener").get<std::string>(), std::string("http"));
    }

    void bad_address_fails_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "not a url";
        // Port 1 has no listener here, so connecting fails.
        QTest::newRow("closed port") << "https://127.0.0.1:1/doc";
    }
    void bad_address_fails() {
        QFETCH(QString, url);
        HttpRequest r;
        r.url = url.toStdString();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, get(r));
    }

    void silence_ends_the_request_data() {
        QTest::addColumn<json>("routes");
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("message_part");
        // Rows are told apart by message: a connect that never completes reports a timeout, and a
        // stall once connected reports "too slow".
        QTest::newRow("never answers the connection") << json::object() << "silent"
                                                      << "timeout";
        QTest::newRow("no headers")
            << json{{"/doc", {{"body", "late"}, {"stall_before_headers_s", 30}}}} << "https"
            << "too slow";
        QTest::newRow("body stops")
            << json{{"/doc", {{"body", pattern(20'000)}, {"stall_after_bytes", 5000}}}} << "https"
            << "too slow";
    }
    void silence_ends_the_request() {
        QFETCH(json, routes);
        QFETCH(QString, listener);
        QFETCH(QString, message_part);
        server_->set_routes(routes);
        HttpRequest r = request("/doc", listener.toStdString());
        // One-second limits make these rows fail quickly; the 30 s stall before headers is far
        // beyond them.
        r.connect_timeout = std::chrono::seconds(1);
        r.stall_timeout = std::chrono::seconds(1);
        try {
            get(r);
            QFAIL("the request succeeded");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message_part, Qt::CaseInsensitive),
                     error.what());
        }
    }

    // The stall limit is per wait, not for the whole transfer.
    void slow_but_steady_body_completes() {
        // Each pause of 0.6 s stays under the 1 s stall limit, though any two pauses together
        // exceed it.
        const std::string body = pattern(16'384);
        server_->set_routes({{"/doc", {{"body", body}, {"piece_delay_s", 0.6}}}});
        HttpRequest r = request("/doc");
        r.stall_timeout = std::chrono::seconds(1);
        QCOMPARE(get(r).body, body);
    }

    void handler_failure_propagates_data() {
        QTest::addColumn<bool>("in_headers");
        QTest::newRow("headers") << true;
        QTest::newRow("piece") << false;
    }
    // The handler's own exception type comes out unchanged rather than being wrapped in
    // std::runtime_error.
    void handler_failure_propagates() {
        QFETCH(bool, in_headers);
        server_->set_routes({{"/doc", {{"body", pattern(50'000)}}}});
        int pieces = 0;
        const auto fail = [] { throw std::invalid_argument("disk full"); };
        try {
            http_get(
                request("/doc"),
                [&](const HttpHeaders&) {
                    if (in_headers)
                        fail();
                },
                [&](std::string_view) {
                    ++pieces;
                    fail();
                });
            QFAIL("no failure");
        } catch (const std::invalid_argument& error) {
            QCOMPARE(std::string(error.what()), std::string("disk full"));
        }
        // A throwing piece handler is not called again, and a throw in on_headers stops the
        // transfer before any piece is delivered.
        QCOMPARE(pieces, in_headers ? 0 : 1);
    }

    // Taken in steps, the request reaches the server before the body is
    // asked for, while the caller does other work between the steps.
    void fetch_goes_ahead_in_steps() {
        server_->set_routes({{"/steps", {{"body", "in steps"}}}});
        // Reads the fixture's request log to learn whether the request has arrived.
        const auto asked = [this] {
            const json log = server_->requests();
            return std::ranges::any_of(log, [](const json& r) { return r.at("path") == "/steps"; });
        };
        HttpFetch fetch(request("/steps"), 1000);
        // At most 500 steps of about 10 ms, so the wait is bounded near five seconds.
        for (int step = 0; step < 500 && !asked(); ++step) {
            QTest::qSleep(10); // the caller's other work
            fetch.advance();
        }
        QVERIFY(asked());
        QCOMPARE(fetch.body(), std::string("in steps"));
    }

    // A failure in the first step waits for body(), which throws it.
    void fetch_holds_its_failure_for_the_body() {
        // No ca_bundle is needed: the connection fails before any certificate is exchanged.
        HttpRequest refused;
        refused.url = "https://127.0.0.1:1/doc"; // nothing listens there
        HttpFetch fetch(refused, 1000);
        // The connect failure happens here but is not thrown until body() is called.
        fetch.advance();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, fetch.body());
    }

    void body_limit_holds() {
        // No length header, so the limit has to hold while the body is read rather than by
        // checking a declared size.
        server_->set_routes({{"/doc", {{"body", pattern(10'000)}, {"content_length", nullptr}}}});
        if (!reads_bodies_ended_by_close()) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, http_get_body(request("/doc"), 10'000));
            QSKIP(ENDED_BY_CLOSE_SKIP);
        }
        // The limit is inclusive: 10'000 bytes pass with a limit of 10'000, and one byte less
        // throws.
        QCOMPARE(http_get_body(request("/doc"), 10'000).size(), std::size_t{10'000});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, http_get_body(request("/doc"), 9'999));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
