#include "https_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::chrono::milliseconds START_LIMIT{30000}; // making the certificates included
constexpr std::chrono::milliseconds STOP_LIMIT{5000};

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

// Starts a fixture script and returns the JSON line it prints when ready.
nlohmann::json start_fixture(QProcess& process, const QStringList& arguments, const char* what) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("python3"), arguments);
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    while (!process.canReadLine()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !process.waitForReadyRead(static_cast<int>(left.count())))
            throw std::runtime_error(std::string(what) + " did not start");
    }
    return nlohmann::json::parse(process.readLine().toStdString());
}

void stop_fixture(QProcess& process) {
    process.closeWriteChannel(); // the fixtures end when their stdin closes
    if (!process.waitForFinished(static_cast<int>(STOP_LIMIT.count()))) {
        process.kill();
        process.waitForFinished();
    }
}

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
    set_routes(routes);
    info_ = start_fixture(server_, {QStringLiteral(HTTPS_FIXTURE_SCRIPT), dir_.path()},
                          "the HTTPS fixture");
}

HttpsFixture::~HttpsFixture() {
    stop_fixture(server_);
}

void HttpsFixture::set_routes(const nlohmann::json& routes) {
    // Renamed into place, so the server never reads half a file.
    const std::filesystem::path routes_path = file_path("routes.json");
    const std::filesystem::path draft = file_path("routes.json.draft");
    write_file(draft, routes.dump());
    std::filesystem::rename(draft, routes_path);
}

std::string HttpsFixture::base(std::string_view listener) const {
    const std::string scheme = listener == "http" ? "http" : "https";
    return scheme + "://127.0.0.1:" + std::to_string(info_.at(std::string(listener)).get<int>());
}

std::string HttpsFixture::url(std::string_view path, std::string_view listener) const {
    return base(listener) + std::string(path);
}

std::string HttpsFixture::ca_path() const {
    return info_.at("ca").get<std::string>();
}

std::string HttpsFixture::untrusted_ca_path() const {
    return info_.at("untrusted_ca").get<std::string>();
}

std::string HttpsFixture::file_path(std::string_view name) const {
    return (std::filesystem::path(dir_.path().toStdString()) / name).string();
}

nlohmann::json HttpsFixture::requests() const {
    return read_log(info_.at("log").get<std::string>());
}

ProxyFixture::ProxyFixture(int refuse_with) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a directory for the proxy fixture");
    QStringList arguments{QStringLiteral(PROXY_FIXTURE_SCRIPT), log_path()};
    if (refuse_with != 0)
        arguments << QStringLiteral("--refuse") << QString::number(refuse_with);
    port_ = start_fixture(process_, arguments, "the proxy fixture").at("port").get<int>();
}

ProxyFixture::~ProxyFixture() {
    stop_fixture(process_);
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

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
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
