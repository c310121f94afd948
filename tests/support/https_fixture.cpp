/*
 * Starts the Python fixture scripts as child processes, waits for the JSON each one reports when
 * ready, and stops them when their owner is destroyed. Outside Wine that JSON is a line on stdout;
 * under Wine it is a file, and removing another file ends the script. HttpsFixture and
 * ProxyFixture each own a QTemporaryDir and a QProcess and pass both to start_fixture and
 * stop_fixture. The ready JSON is kept and read later for ports, CA paths and the log path. Routes
 * reach the server as a file in the shared directory, and logged requests come back as one JSON
 * value per line.
 */
#include "https_fixture.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX // keep std::min and std::max usable
#endif
#include <windows.h>
#endif

namespace {

// The start limit covers the whole wait for the ready JSON, not each read; the stop limit bounds
// the wait for exit before the process is killed.
constexpr std::chrono::milliseconds START_LIMIT{30000}; // making the certificates included
constexpr std::chrono::milliseconds STOP_LIMIT{5000};

// Binary and truncating, so the file holds exactly `text` with no newline translation.
void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed write shows only at the flush; throwing here keeps set_routes from renaming a draft
    // that was not fully written.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

bool under_wine() {
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // A missing ntdll counts as not Wine, so this returns false rather than failing.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

namespace {

// Under Wine a Windows program starts a Linux one with /dev/null for its
// standard streams and a process handle that tells nothing: the fixture then
// says it is ready in a file, runs while another file exists, and is named
// the paths it opens as Linux names them (tests/fixtures/started.py).
constexpr const char* WINE_READY_FILE = "fixture-ready.json";

// Named after the test's run (tests/support/wine_run.py), which removes it
// if the test is killed.
QString wine_while_file(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("fixture-running-") +
                        qEnvironmentVariable("UPDATER_FIXTURE_RUN"));
}

// A path the fixture printed, as this program opens it: under Wine Linux's
// whole tree is drive Z:.
std::string local_path(const std::string& fixture_path) {
    // Under Wine, "/tmp/abc/ca.pem" becomes "Z:/tmp/abc/ca.pem". Relative paths, and every path
    // when not under Wine, are returned unchanged.
    return under_wine() && fixture_path.starts_with('/') ? "Z:" + fixture_path : fixture_path;
}

// Returns nullopt while nothing is ready, so the caller keeps polling. Present text that is not
// valid JSON throws from parse. Outside Wine only a whole line counts, so a line still being
// printed is not parsed early.
std::optional<nlohmann::json> ready_line(QProcess& process, const QTemporaryDir& dir) {
    if (!under_wine()) {
        if (!process.canReadLine())
            return std::nullopt;
        return nlohmann::json::parse(process.readLine().toStdString());
    }
    QFile ready(dir.filePath(QString::fromLatin1(WINE_READY_FILE)));
    if (!ready.open(QIODevice::ReadOnly))
        return std::nullopt;
    return nlohmann::json::parse(ready.readAll().toStdString());
}

// Starts a fixture script and returns the JSON line it prints when ready.
nlohmann::json start_fixture(QProcess& process, const QTemporaryDir& dir,
                             const QStringList& arguments, const char* what) {
    // Only stderr is forwarded to the test's own; stdout stays readable here for the ready line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QString python = QStringLiteral("python3");
    if (under_wine()) {
        python = qEnvironmentVariable("UPDATER_FIXTURE_PYTHON", python);
        // The while-file must exist before the script starts, because its removal is what stops
        // the script under Wine. If it cannot be created, nothing is started.
        QFile running(wine_while_file(dir));
        if (!running.open(QIODevice::WriteOnly))
            throw std::runtime_error(std::string("cannot start ") + what);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("UPDATER_FIXTURE_READY_FILE"),
                           dir.filePath(QString::fromLatin1(WINE_READY_FILE)));
        environment.insert(QStringLiteral("UPDATER_FIXTURE_WHILE_FILE"), running.fileName());
        environment.insert(QStringLiteral("UPDATER_FIXTURE_CA_KEY"), QStringLiteral("rsa"));
        process.setProcessEnvironment(environment);
    }
    process.start(python, arguments);
    // One deadline for the whole loop: if 29.98 s have passed, `left` is 20 ms and the next wait
    // gets only that.
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    while (true) {
        if (auto line = ready_line(process, dir))
            return *line;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error(std::string(what) + " did not start");
        // Under Wine there is no output to wait on, so the ready file is polled every 50 ms until
        // the deadline.
        if (under_wine())
            QThread::msleep(50);
        else if (!process.waitForReadyRead(static_cast<int>(left.count())))
            throw std::runtime_error(std::string(what) + " did not start");
    }
}

void stop_fixture(QProcess& process, const QTemporaryDir& dir) {
    if (under_wine()) {
        QFile::remove(wine_while_file(dir));
        return; // the process handle tells nothing: the fixture goes within 0.1 s
    }
    process.closeWriteChannel(); // the fixtures end when their stdin closes
    // After 5 s without exiting, the process is killed and then reaped with no limit.
    if (!process.waitForFinished(static_cast<int>(STOP_LIMIT.count()))) {
        process.kill();
        process.waitForFinished();
    }
}

// A log that does not exist yet yields an empty array, because the stream reads nothing. Each line
// must be one JSON value, or parse throws.
nlohmann::json read_log(const std::string& path) {
    nlohmann::json logged = nlohmann::json::array();
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        logged.push_back(nlohmann::json::parse(line));
    return logged;
}

} // namespace

HttpsFixture::HttpsFixture(const nlohmann::json& routes) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a directory for the HTTPS fixture");
    // The routes file is written before the server starts, so it is already there when the server
    // begins.
    set_routes(routes);
    // The script is given the directory, which holds routes.json and the test's own files; its
    // ready JSON, kept in info_, names the ports, CA paths and log.
    info_ = start_fixture(server_, dir_, {QStringLiteral(HTTPS_FIXTURE_SCRIPT), dir_.path()},
                          "the HTTPS fixture");
}

HttpsFixture::~HttpsFixture() {
    stop_fixture(server_, dir_);
}

void HttpsFixture::set_routes(const nlohmann::json& routes) {
    // Renamed into place, so the server never reads half a file.
    const std::filesystem::path routes_path = file_path("routes.json");
    const std::filesystem::path draft = file_path("routes.json.draft");
    write_file(draft, routes.dump());
    std::filesystem::rename(draft, routes_path);
}

std::string HttpsFixture::base(std::string_view listener) const {
    // Only the listener named "http" gets the plain scheme. Every other name gets https, and an
    // unknown name then throws from info_.at.
    const std::string scheme = listener == "http" ? "http" : "https";
    return scheme + "://127.0.0.1:" + std::to_string(info_.at(std::string(listener)).get<int>());
}

std::string HttpsFixture::url(std::string_view path, std::string_view listener) const {
    return base(listener) + std::string(path);
}

std::string HttpsFixture::ca_path() const {
    return local_path(info_.at("ca").get<std::string>());
}

std::string HttpsFixture::untrusted_ca_path() const {
    return local_path(info_.at("untrusted_ca").get<std::string>());
}

std::string HttpsFixture::file_path(std::string_view name) const {
    return (std::filesystem::path(dir_.path().toStdString()) / name).string();
}

nlohmann::json HttpsFixture::requests() const {
    return read_log(local_path(info_.at("log").get<std::string>()));
}

ProxyFixture::ProxyFixture(int refuse_with) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a directory for the proxy fixture");
    QStringList arguments{QStringLiteral(PROXY_FIXTURE_SCRIPT), log_path()};
    // 0 means no refusal, so no flag is passed.
    if (refuse_with != 0)
        arguments << QStringLiteral("--refuse") << QString::number(refuse_with);
    // The port comes from the ready JSON; a missing "port" member throws here, out of the
    // constructor.
    port_ = start_fixture(process_, dir_, arguments, "the proxy fixture").at("port").get<int>();
}

ProxyFixture::~ProxyFixture() {
    stop_fixture(process_, dir_);
}

std::string ProxyFixture::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

nlohmann::json ProxyFixture::requests() const {
    return read_log(log_path().toStdString());
}

QString ProxyFixture::log_path() const {
    return dir_.filePath(QStringLiteral("requests.log"));
}

bool reads_bodies_ended_by_close() {
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    // A libcurl without TLS has a null ssl_version and counts as not Schannel.
    const bool schannel =
        curl->ssl_version != nullptr && std::strstr(curl->ssl_version, "Schannel") != nullptr;
    // version_num packs major, minor and patch one byte each, so 0x080700 is 8.7.0.
    return !schannel || curl->version_num >= 0x080700;
}

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
        // An unset variable is saved as nullopt, so the destructor removes it rather than setting
        // it to an empty value.
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
        // An empty value means removal, so no variable can be set to the empty string this way.
        if (value.empty())
            qunsetenv(name);
        else
            qputenv(name, QByteArray::fromStdString(value));
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
        if (value)
            qputenv(name.c_str(), *value);
        else
            qunsetenv(name.c_str());
    }
}

QStringList ProxyFixture::targets() const {
    QStringList seen;
    // The log is read afresh on each call, so the list covers every request up to now.
    for (const nlohmann::json& request : requests())
        seen << QString::fromStdString(request.at("method").get<std::string>() + " " +
                                       request.at("target").get<std::string>());
    return seen;
}
