/*
 * Tests the firmware download against the local HTTPS and proxy fixtures. The tests cover
 * Content-Length parsing, percent steps, SHA-256 checks, stored error pages, the plain-http rule,
 * redirects and their limit, proxies, empty, compressed and broken bodies, bad catalogue entries
 * and file-system failures. Each download goes through Harness, which turns a thrown exception
 * into its message and reads back the stored firmware file, so a test can check both. Tests that
 * only change routes reuse the one server started in initTestCase through set_routes. Tests that
 * need a fresh request log or a proxy start their own HttpsFixture.
 */
#include "common/paths.h"
#include "support/digest.h"
#include "support/https_fixture.h"
#include "support/recording_progress.h"
#include "transfer/download.h"
#include "transfer/http_client.h"
#include "transfer/http_status.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using Json = nlohmann::json;
using Catalogue = std::vector<FirmwareBuild>;

// Cycles A to Z, so size 30 gives A…Z then A…D. The body is deterministic, so the tests can
// compute its digest.
std::string body_of(int size) {
    std::string body;
    for (int i = 0; i < size; ++i)
        body += static_cast<char>('A' + i % 26);
    return body;
}

// A resource directory and the download's reports; the download runs on
// this thread, as nothing in it needs a window.
struct Harness {
    // Declared first so the directory exists before `paths` is computed from it.
    QTemporaryDir dir;
    ResourcePaths paths = resource_paths(dir.path());
    RecordedProgress shown;
    DownloadOptions options;

    // 5 s limits, so a broken server fails a test instead of hanging it.
    Harness() {
        options.connect_timeout = std::chrono::seconds(5);
        options.stall_timeout = std::chrono::seconds(5);
    }
    // Trusting `server`'s authority.
    explicit Harness(const HttpsFixture& server) : Harness() {
        // The fixture's CA file, so the certificate of its "https" listener verifies.
        options.ca_bundle = server.ca_path();
    }

    // The failure's message, or empty on success.
    QString download(const Catalogue& catalogue, const QString& selection) {
        // A missing selection throws from chosen_entry before any request is made, and the same
        // catch reports it.
        try {
            download_firmware(chosen_entry(catalogue, selection), paths.HEX_FILE, shown.progress(),
                              options);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // "<missing>" keeps an absent file apart from an empty one, which empty_body_is_stored relies
    // on.
    std::string stored() const {
        QFile file(paths.HEX_FILE);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }
};

// Without a digest, sha256 stays absent. A given digest, even an empty string, is set as text, and
// the empty-digest rows rely on that difference.
Catalogue catalogue_with(const std::string& url, const std::optional<QString>& digest = {}) {
    FirmwareBuild build{.name = "Build",
                        .description = "test build",
                        .url = EntryText::of(QString::fromStdString(url)),
                        .sha256 = {}};
    if (digest)
        build.sha256 = EntryText::of(*digest);
    return {build};
}

// The build "Build" with the members given.
FirmwareBuild build_with(EntryText url, EntryText sha256 = {}) {
    return {
        .name = "Build", .description = "x", .url = std::move(url), .sha256 = std::move(sha256)};
}

// An entry that is present but not text, for the rows that give a url or digest of the wrong type.
const EntryText NOT_TEXT{.given = EntryText::Given::NotText, .text = {}};

} // namespace

// Lets FirmwareBuild serve as a QTest data column in bad_entries_fail_data.
Q_DECLARE_METATYPE(FirmwareBuild)

class TestDownload : public QObject {
    Q_OBJECT
    CurlGlobal curl_;
    // Started once for the whole class, so tests that only call set_routes skip the start-up and
    // certificate making.
    std::unique_ptr<HttpsFixture> server_; // for the tests that only set routes

  private slots:
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    void parse_content_length_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected"); // -1: fails
        QTest::newRow("number") << "10000" << qint64(10000);
        QTest::newRow("zero") << "0" << qint64(0);
        // 68719476736 is 2^36 (64 GiB), past 32 bits, so the parse must keep 64 bits.
        QTest::newRow("large") << "68719476736" << qint64(68719476736);
        QTest::newRow("words") << "ten" << qint64(-1);
        // The whole value must be digits: a number followed by text is rejected, not cut short.
        QTest::newRow("trailing text") << "12abc" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("fraction") << "1.5" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void parse_content_length() {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        // The field is always present here; the absent case has its own test below.
        const std::optional<std::string> field = value.toStdString();
        if (expected < 0)
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, ::parse_content_length(field));
        else
            QCOMPARE(::parse_content_length(field), expected);
    }
    // No header parses as 0. no_content_length_shows_no_percentage shows that such a download
    // reports no percent steps.
    void absent_content_length_is_zero() { QCOMPARE(::parse_content_length(std::nullopt), 0); }

    void download_percent_data() {
        QTest::addColumn<qint64>("downloaded");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("expected");
        // 4096 × 100 / 10000 = 40.96, expected as 40.
        QTest::newRow("first piece") << qint64(4096) << qint64(10000) << 40;
        // 81.92 becomes 81: the result is cut, not rounded.
        QTest::newRow("truncated, not rounded") << qint64(8192) << qint64(10000) << 81;
        QTest::newRow("all") << qint64(10000) << qint64(10000) << 100;
        // 30000 of a declared 10000 is capped at 100, not 300.
        QTest::newRow("more than declared") << qint64(30000) << qint64(10000) << 100;
        // 100 / 2^36 of one byte is far below 1, so it truncates to 0.
        QTest::newRow("64 GiB, no overflow") << qint64(1) << qint64(68719476736) << 0;
        // 2^35 of 2^36 is exactly 50.
        QTest::newRow("half of 64 GiB") << qint64(34359738368) << qint64(68719476736) << 50;
    }
    void download_percent() {
        QFETCH(qint64, downloaded);
        QFETCH(qint64, total);
        QFETCH(int, expected);
        QCOMPARE(::download_percent(downloaded, total), expected);
    }

    void verify_firmware_data() {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("matches");
        const QString digest = sha256(body_of(10000));
        QTest::newRow("lower case") << digest << true;
        QTest::newRow("upper case") << digest.toUpper() << true;
        // A trailing space fails, so the comparison does not trim.
        QTest::newRow("trailing space") << digest + " " << false;
        QTest::newRow("other digest") << sha256("other") << false;
        // An empty expected digest never matches here. The download skips verification for an
        // empty digest, as the "empty: not verified" row of digests shows.
        QTest::newRow("empty") << QString() << false;
    }
    void verify_firmware() {
        QFETCH(QString, expected);
        QFETCH(bool, matches);
        QTemporaryDir dir;
        QFile file(dir.filePath("firmware.hex"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(body_of(10000)));
        file.close();
        QCOMPARE(::verify_firmware(file.fileName(), expected), matches);
    }
    void verify_missing_file_fails() {
        // A missing file throws rather than returning false.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ::verify_firmware("/nonexistent/firmware.hex", sha256("")));
    }

    void percent_steps_follow_the_pieces() {
        // The expected steps fit pieces of 4096 bytes: 4096, 8192, then 10000 of 10000 give 40, 81
        // and 100.
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(10000)}}}});
        Harness h(server);
        QCOMPARE(h.download(catalogue_with(server.url("/fw.hex")), "Build"), QString());
        QCOMPARE(h.shown.texts, QStringList({"Downloading firmware...", "Downloading 40%",
                                             "Downloading 81%", "Downloading 100%"}));
        // The leading 0 comes with "Downloading firmware..." before any byte arrives; each later
        // percent brings its own text.
        QCOMPARE(h.shown.percents, QList<int>({0, 40, 81, 100}));
        QCOMPARE(h.stored(), body_of(10000));
    }

    void no_content_length_shows_no_percentage() {
        HttpsFixture server(
            nlohmann::json{{"/fw.hex", {{"body", body_of(20000)}, {"content_length", nullptr}}}});
        Harness h(server);
        // Where libcurl cannot read such a body, the test first checks that the download fails,
        // then skips.
        if (!reads_bodies_ended_by_close()) {
            QVERIFY(!h.download(catalogue_with(server.url("/fw.hex")), "Build").isEmpty());
            QSKIP(ENDED_BY_CLOSE_SKIP);
        }
        QCOMPARE(h.download(catalogue_with(server.url("/fw.hex")), "Build"), QString());
        // Only the opening text and 0: with no size known there is nothing to take a percentage
        // of.
        QCOMPARE(h.shown.texts, QStringList({"Downloading firmware..."}));
        QCOMPARE(h.shown.percents, QList<int>({0}));
        QCOMPARE(h.stored(), body_of(20000));
    }

    void digests_data() {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("verifies");
        const QString good = sha256(body_of(5000));
        QTest::newRow("lower case") << good << QString() << true;
        QTest::newRow("upper case") << good.toUpper() << QString() << true;
        // An empty digest downloads without verifying, whereas verify_firmware treats an empty
        // digest as no match.
        QTest::newRow("empty: not verified") << QString("") << QString() << false;
        // A wrong digest fails only after verifying, with the error starting with this text.
        QTest::newRow("mismatch") << sha256("x") << "Firmware verification failed" << true;
    }
    void digests() {
        QFETCH(QString, digest);
        QFETCH(QString, error);
        QFETCH(bool, verifies);
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(5000)}}}});
        Harness h(server);
        QCOMPARE(h.download(catalogue_with(server.url("/fw.hex"), digest), "Build"), error);
        QCOMPARE(h.shown.texts.contains("Verifying firmware..."), verifies);
        // The body stays stored in every row, including the mismatch.
        QCOMPARE(h.stored(), body_of(5000));
    }

    // An answer that is not a success is stored, and named, with a digest or
    // without: an error page is no firmware, and "verification failed"
    // would hide why.
    void error_page_is_stored_and_its_status_named_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("digest"); // another body's, in the catalogue
        QTest::addColumn<QString>("error");
        QTest::newRow("404, no digest") << 404 << false << "The server answered 404 Not Found";
        QTest::newRow("404, digest") << 404 << true << "The server answered 404 Not Found";
        QTest::newRow("503") << 503 << false << "The server answered 503 Service Unavailable";
        QTest::newRow("a status without a phrase") << 599 << false << "The server answered 599";
        QTest::newRow("a redirect without its address")
            << 302 << false << "The server answered 302 Found";
        // 203 is not 200 but is a success, so the page is kept with no error.
        QTest::newRow("203: a success") << 203 << false << QString();
    }
    void error_page_is_stored_and_its_status_named() {
        QFETCH(int, status);
        QFETCH(bool, digest);
        QFETCH(QString, error);
        const std::string page = "<html><body>Not Found</body></html>";
        // The same page is served with each status, so stored() can check it was written even on
        // failure.
        server_->set_routes(nlohmann::json{{"/fw.hex", {{"status", status}, {"body", page}}}});
        Harness h(*server_);
        const std::optional<QString> expected =
            digest ? std::optional(sha256(body_of(10))) : std::nullopt;
        QCOMPARE(h.download(catalogue_with(server_->url("/fw.hex"), expected), "Build"), error);
        QCOMPARE(h.stored(), page);
        QVERIFY(!h.shown.texts.contains("Verifying firmware..."));
    }

    // Over plain http only with the catalogue's digest, which came over
    // verified https: without one the file is not downloaded at all.
    void plain_http_only_with_a_digest_data() {
        QTest::addColumn<QString>(
            "start"); // "http": the address is plain; "redirect": https, redirected to http
        QTest::addColumn<QString>("digest");   // "none", "empty" or "good"
        QTest::addColumn<QString>("error");    // how it starts; empty: downloaded
        QTest::addColumn<QStringList>("seen"); // the requests, as "listener path"
        const QString plain = "The download address of \"Build\" is plain http, which does not "
                              "protect the file on its way, and the catalogue gives no SHA-256 "
                              "digest to check it against: it is not downloaded";
        const QString redirected = "The download of \"Build\" is redirected from https to plain "
                                   "http (http://127.0.0.1:";
        QTest::newRow("http, no digest") << "http"
                                         << "none" << plain << QStringList();
        QTest::newRow("http, empty digest") << "http"
                                            << "empty" << plain << QStringList();
        // Redirect without a digest: only the https request is made; the plain-http hop is refused
        // before it is requested.
        QTest::newRow("https to http, no digest")
            << "redirect"
            << "none" << redirected << QStringList{"https /down.hex"};
        QTest::newRow("http, digest") << "http"
                                      << "good" << QString() << QStringList{"http /fw.hex"};
        QTest::newRow("https to http, digest")
            << "redirect"
            << "good" << QString() << QStringList{"https /down.hex", "http /fw.hex"};
    }
    void plain_http_only_with_a_digest() {
        QFETCH(QString, start);
        QFETCH(QString, digest);
        QFETCH(QString, error);
        QFETCH(QStringList, seen);
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(3000)}}},
                                           {"/down.hex", {{"redirect_to", "{http}/fw.hex"}}}});
        Harness h(server);
        const std::string url =
            start == "http" ? server.url("/fw.hex", "http") : server.url("/down.hex");
        // "none" leaves the digest absent, "empty" gives an empty string, and "good" gives the
        // body's real digest.
        const std::optional<QString> given = digest == "none" ? std::nullopt
                                             : digest == "empty"
                                                 ? std::optional(QString(""))
                                                 : std::optional(sha256(body_of(3000)));

        const QString message = h.download(catalogue_with(url, given), "Build");
        QVERIFY2(error.isEmpty() ? message.isEmpty() : message.startsWith(error),
                 qPrintable(message));
        QStringList requests;
        for (const auto& request : server.requests())
            requests << QString::fromStdString(request.at("listener").get<std::string>() + " " +
                                               request.at("path").get<std::string>());
        QCOMPARE(requests, seen);
        QCOMPARE(h.stored(), error.isEmpty() ? body_of(3000) : std::string("<missing>"));
        // A started download first reports 0 (see percent_steps_follow_the_pieces), so its absence
        // means no transfer began.
        if (!error.isEmpty())
            QVERIFY(!h.shown.percents.contains(0)); // the download never started
    }

    void status_texts_data() {
        QTest::addColumn<long>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("200") << 200L << "200 OK";
        QTest::newRow("404") << 404L << "404 Not Found";
        QTest::newRow("407") << 407L << "407 Proxy Authentication Required";
        QTest::newRow("500") << 500L << "500 Internal Server Error";
        // A status with no known phrase is shown as just its number.
        QTest::newRow("unknown") << 499L << "499";
    }
    void status_texts() {
        QFETCH(long, status);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(http_status_text(status)), text);
    }

    void redirect_is_followed() {
        // {https} names the trusted listener, so the redirect stays on https and needs no digest.
        HttpsFixture server(nlohmann::json{{"/old.hex", {{"redirect_to", "{https}/fw.hex"}}},
                                           {"/fw.hex", {{"body", body_of(3000)}}}});
        Harness h(server);
        QCOMPARE(h.download(catalogue_with(server.url("/old.hex")), "Build"), QString());
        QCOMPARE(h.stored(), body_of(3000));
        // The percent reports come from the final response only, ending at 100.
        QCOMPARE(h.shown.texts.last(), QStringLiteral("Downloading 100%"));
    }

    // As behind a company network: the firmware server is reached only
    // through the proxy, which sees the tunnel.
    void download_goes_through_the_proxy() {
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(5000)}}}});
        const ProxyFixture proxy;
        const ScopedEnvironment set({{"https_proxy", proxy.url()}, {"no_proxy", ""}});
        Harness h(server);
        QCOMPARE(h.download(catalogue_with(server.url("/fw.hex")), "Build"), QString());
        QCOMPARE(h.stored(), body_of(5000));
        // Exactly one request, the CONNECT: the TLS request travels inside the tunnel, and the
        // proxy does not log it.
        QCOMPARE(proxy.requests().size(), std::size_t{1});
        QCOMPARE(proxy.requests()[0].at("method").get<std::string>(), std::string("CONNECT"));
    }

    void refusing_proxy_fails_the_download_with_its_reason() {
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(5000)}}}});
        // The proxy answers every request with 407, and the error must say it wants credentials.
        const ProxyFixture proxy(407);
        const ScopedEnvironment set({{"https_proxy", proxy.url()}, {"no_proxy", ""}});
        Harness h(server);
        const QString error = h.download(catalogue_with(server.url("/fw.hex")), "Build");
        QVERIFY2(error.contains("proxy server asks for a user name and password"),
                 qPrintable(error));
    }

    // Up to the limit every hop is followed; one more fails the download.
    void redirect_limit_data() {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("fails");
        QTest::newRow("at the limit") << int(HTTP_MAX_REDIRECTS) << false;
        QTest::newRow("one past the limit") << int(HTTP_MAX_REDIRECTS + 1) << true;
    }
    void redirect_limit() {
        QFETCH(int, hops);
        QFETCH(bool, fails);
        nlohmann::json routes;
        // With a limit of 3, /hop0 to /hop2 redirect and /hop3 answers with the body: exactly
        // three hops.
        for (int i = 0; i < hops; ++i)
            routes["/hop" + std::to_string(i)] = {{"redirect_to", "/hop" + std::to_string(i + 1)}};
        routes["/hop" + std::to_string(hops)] = {{"body", body_of(3000)}};
        server_->set_routes(routes);
        Harness h(*server_);
        const QString error = h.download(catalogue_with(server_->url("/hop0")), "Build");
        if (fails) {
            QVERIFY2(error.contains("redirects", Qt::CaseInsensitive), qPrintable(error));
            QCOMPARE(h.stored(), std::string("<missing>")); // no final response, no file
        } else {
            QCOMPARE(error, QString());
            QCOMPARE(h.stored(), body_of(3000));
        }
    }

    // An empty body still leaves its (empty) firmware file, over an old one.
    void empty_body_is_stored_data() {
        QTest::addColumn<Json>("route");
        QTest::newRow("length 0") << Json{{"body", ""}};
        // No length: the body ends with the connection, which is why this row alone may be
        // skipped.
        QTest::newRow("no length") << Json{{"body", ""}, {"content_length", nullptr}};
        // Chunked with no chunks of data, only the final empty one.
        QTest::newRow("chunked") << Json{{"body", ""}, {"chunked", true}};
    }
    void empty_body_is_stored() {
        QFETCH(Json, route);
        server_->set_routes(nlohmann::json{{"/fw.hex", route}});
        Harness h(*server_);
        QFile old(h.paths.HEX_FILE);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the last build");
        old.close();
        // Only the "no length" row has a content_length member, so chunked and length-0 bodies run
        // everywhere.
        if (route.contains("content_length") && !reads_bodies_ended_by_close()) {
            QVERIFY(!h.download(catalogue_with(server_->url("/fw.hex")), "Build").isEmpty());
            QSKIP(ENDED_BY_CLOSE_SKIP);
        }
        QCOMPARE(h.download(catalogue_with(server_->url("/fw.hex")), "Build"), QString());
        QCOMPARE(h.stored(), std::string());
        // No percent text: with a length of 0, or none, there are no steps to show.
        QCOMPARE(h.shown.texts, QStringList{"Downloading firmware..."});
    }

    void gzip_body_is_stored_decoded_and_percent_stays_in_range() {
        // gzip makes the bytes sent differ from the 200000 decoded ones, so the test checks that
        // every percent stays within 0 to 100 and ends at 100.
        HttpsFixture server(
            nlohmann::json{{"/fw.hex", {{"body", body_of(200000)}, {"gzip", true}}}});
        Harness h(server);
        QCOMPARE(h.download(catalogue_with(server.url("/fw.hex")), "Build"), QString());
        QCOMPARE(h.stored(), body_of(200000));
        QVERIFY(!h.shown.percents.isEmpty());
        for (int v : h.shown.percents)
            QVERIFY(v >= 0 && v <= 100);
        QCOMPARE(h.shown.percents.last(), 100);
    }

    void failures_data() {
        QTest::addColumn<Json>("route");
        QTest::addColumn<QString>("error_contains");
        QTest::newRow("connection reset mid-body")
            << Json{{"body", body_of(50000)}, {"drop_after_bytes", 20000}} << "reset";
        QTest::newRow("stalls mid-body")
            << Json{{"body", body_of(50000)}, {"stall_after_bytes", 8000}} << "Operation too slow";
        QTest::newRow("content-length not a number")
            << Json{{"body", "abc"}, {"content_length", "three"}} << "content-length";
        QTest::newRow("redirect to file")
            << Json{{"redirect_to", "file:///etc/passwd"}} << "Protocol \"file\" not supported";
        // The route redirects to itself until the redirect limit is passed.
        QTest::newRow("redirect loop") << Json{{"redirect_to", "/fw.hex"}} << "redirects";
    }
    void failures() {
        QFETCH(Json, route);
        QFETCH(QString, error_contains);
        server_->set_routes(nlohmann::json{{"/fw.hex", route}});
        Harness h(*server_);
        // Shortened from the harness's 5 s so that the stall row finishes quickly.
        h.options.stall_timeout = std::chrono::seconds(2);
        const QString error = h.download(catalogue_with(server_->url("/fw.hex")), "Build");
        QVERIFY2(!error.isEmpty(), "the download should have failed");
        QVERIFY2(error.contains(error_contains, Qt::CaseInsensitive), qPrintable(error));
        // No failing row may reach 100%.
        QVERIFY(!h.shown.texts.contains("Downloading 100%"));
    }

    void bad_entries_fail_data() {
        QTest::addColumn<FirmwareBuild>("build");
        QTest::addColumn<QString>("error_contains");
        QTest::newRow("no url") << build_with({}) << "no download address";
        QTest::newRow("url not text") << build_with(NOT_TEXT) << "no download address";
        QTest::newRow("not a URL") << build_with(EntryText::of("not a url")) << "not a valid URL";
        // A file URL is rejected as an address, before any request is made.
        QTest::newRow("file URL") << build_with(EntryText::of("file:///etc/passwd"))
                                  << "The download address of \"Build\" is not a valid URL";
        QTest::newRow("digest not text")
            << build_with(EntryText::of("https://127.0.0.1:1/x"), NOT_TEXT) << "not text";
    }
    void bad_entries_fail() {
        QFETCH(FirmwareBuild, build);
        QFETCH(QString, error_contains);
        // No server: every row must fail from the catalogue entry alone, and no file may be left.
        Harness h;
        const QString error = h.download({build}, "Build");
        QVERIFY2(!error.isEmpty(), "the download should have failed");
        QVERIFY2(error.contains(error_contains), qPrintable(error));
        QCOMPARE(h.stored(), std::string("<missing>"));
    }

    void unwritable_firmware_file_fails_with_platform_message() {
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(100)}}}});
        Harness h(server);
        // A directory in the file's place makes creating the file fail with the system's own
        // reason.
        QVERIFY(QDir().mkpath(h.paths.HEX_FILE)); // a directory stands where the file goes
        const QString error = h.download(catalogue_with(server.url("/fw.hex")), "Build");
        QVERIFY2(error.contains("Could not create the firmware file"), qPrintable(error));
#ifdef Q_OS_WIN
        const char* platform_words = "denied"; // Windows opens no directory as a file
#else
        const char* platform_words = "directory";
#endif
        QVERIFY2(error.contains(platform_words, Qt::CaseInsensitive), qPrintable(error));
    }

    // On a disk that fills up (a 64 KiB tmpfs, tests/support/small_disk.sh):
    // the system's reason and what the firmware needs, and no partial file
    // left to take the space.
    void full_disk_is_said_plainly_data() {
        QTest::addColumn<Json>("route");
        QTest::addColumn<QString>("size_text");
        const std::string body = body_of(200'000);
        QTest::newRow("length given")
            << Json{{"body", body}} << ". The firmware needs 195.31 KiB of free space there.";
        QTest::newRow("no length") << Json{{"body", body}, {"chunked", true}}
                                   << " of the firmware. The server did not give its size.";
    }
    void full_disk_is_said_plainly() {
        QFETCH(Json, route);
        QFETCH(QString, size_text);
        const QString disk = qEnvironmentVariable("UPDATER_SMALL_DISK");
        if (disk.isEmpty())
            QSKIP(
                "no small disk: run through tests/support/small_disk.sh (test_download_full_disk)");
        server_->set_routes(nlohmann::json{{"/fw.hex", route}});
        Harness h(*server_);
        // Only the paths move onto the small disk; the server and CA stay the same.
        h.paths = resource_paths(disk);
        const QString error = h.download(catalogue_with(server_->url("/fw.hex")), "Build");
        const QString start =
            "Could not write the firmware file " + h.paths.HEX_FILE + ": No space left on device";
        QVERIFY2(error.startsWith(start) && error.endsWith(size_text), qPrintable(error));
        // The partly written file is removed rather than left to fill the disk.
        QVERIFY(!QFile::exists(h.paths.HEX_FILE));
        QVERIFY(!h.shown.texts.contains("Downloading 100%"));
    }

    void nowhere_to_keep_the_file_fails_before_the_request() {
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(100)}}}});
        Harness h(server);
        // An empty path stands for having nowhere to keep the file.
        h.paths.HEX_FILE.clear(); // no cache location and no writable program directory
        const QString error = h.download(catalogue_with(server.url("/fw.hex")), "Build");
        QVERIFY2(error.contains("no folder for the firmware file"), qPrintable(error));
        // The server's log is empty, so the check came before any request.
        QCOMPARE(server.requests().size(), std::size_t{0});
    }

    // An installed program keeps the file in the user's cache directory,
    // which a new user does not have yet.
    void creates_the_cache_directory_it_needs() {
        HttpsFixture server(nlohmann::json{{"/fw.hex", {{"body", body_of(5000)}}}});
        Harness h(server);
        const QString cache = h.dir.filePath("home/.cache/Korvane/updater");
        // The program directory does not exist, so HEX_FILE points into the cache, whose folders
        // are not there yet; the download has to create them.
        h.paths = resource_paths(h.dir.filePath("no-such-program-dir"), cache);
        // Compared with native separators, so the test holds on Windows too.
        QCOMPARE(h.paths.HEX_FILE, QDir::toNativeSeparators(cache + "/firmware.hex"));
        QCOMPARE(h.download(catalogue_with(server.url("/fw.hex")), "Build"), QString());
        QCOMPARE(h.stored(), body_of(5000));
    }

    void chosen_entry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error"); // empty: the entry is found
        QTest::newRow("listed") << "A"
                                << "";
        QTest::newRow("nothing chosen") << ""
                                        << "No firmware is selected";
        QTest::newRow("not listed") << "C"
                                    << "Firmware \"C\" is not in the catalogue";
    }
    void chosen_entry() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        const Catalogue catalogue{FirmwareBuild{.name = "A",
                                                .description = {},
                                                .url = EntryText::of("https://127.0.0.1:1/a.hex"),
                                                .sha256 = {}}};
        try {
            const FirmwareBuild& entry = ::chosen_entry(catalogue, name);
            QVERIFY2(error.isEmpty(), "should have failed");
            // The same object as the catalogue's, not a copy.
            QCOMPARE(&entry, &catalogue[0]);
        } catch (const std::runtime_error& e) {
            // If the listed row throws, `error` is empty and the comparison with the message fails
            // the test.
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }
};

QTEST_MAIN(TestDownload)
#include "test_download.moc"
