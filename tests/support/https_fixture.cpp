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

} // namespace

HttpsFixture::HttpsFixture(const nlohmann::json& routes) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a directory for the HTTPS fixture");
    set_routes(routes);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral("python3"), {QStringLiteral(HTTPS_FIXTURE_SCRIPT), dir_.path()});
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    while (!server_.canReadLine()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !server_.waitForReadyRead(static_cast<int>(left.count())))
            throw std::runtime_error("the HTTPS fixture did not start");
    }
    info_ = nlohmann::json::parse(server_.readLine().toStdString());
}

HttpsFixture::~HttpsFixture() {
    server_.closeWriteChannel(); // the server ends when its stdin closes
    if (!server_.waitForFinished(static_cast<int>(STOP_LIMIT.count()))) {
        server_.kill();
        server_.waitForFinished();
    }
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
    nlohmann::json logged = nlohmann::json::array();
    std::ifstream in(info_.at("log").get<std::string>());
    for (std::string line; std::getline(in, line);)
        logged.push_back(nlohmann::json::parse(line));
    return logged;
}
