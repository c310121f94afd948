#include "catalogue.h"

#include "tiles.h"
#include "window/status.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::chrono::seconds CATALOGUE_TIME_LIMIT{10};

// The members the program reads from an entry; each must be text if present.

} // namespace

HttpRequest catalogue_request(std::string url, std::string ca_bundle) {
    HttpRequest request;
    request.url = std::move(url);
    request.protocols = "https";
    request.ca_bundle = std::move(ca_bundle);
    request.connect_timeout = CATALOGUE_TIME_LIMIT;
    request.stall_timeout = CATALOGUE_TIME_LIMIT;
    return request;
}

nlohmann::ordered_json parse_catalogue(std::string_view document) {
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(document, nullptr, false);
    if (parsed.is_discarded())
        throw std::runtime_error("The firmware list is not valid JSON");
    if (!parsed.is_object() || !parsed.contains("firmwares"))
        throw std::runtime_error("The firmware list has no \"firmwares\"");
    if (!parsed["firmwares"].is_object())
        throw std::runtime_error("The firmware list's \"firmwares\" is not an object");
    return std::move(parsed["firmwares"]);
}

std::string entry_description(const std::string& name, const nlohmann::ordered_json& entry) {
    if (!entry.is_object())
        throw std::runtime_error("The firmware list's entry \"" + name + "\" is not an object");
    // "url" and "sha256" matter only when the build is installed, and the
    // download checks them then.
    const auto description = entry.find("description");
    if (description == entry.end())
        return {};
    if (!description->is_string())
        throw std::runtime_error("The firmware list's entry \"" + name +
                                 "\" has a \"description\" that is not text");
    return description->get<std::string>();
}

void load_firmware_list(Window& w, nlohmann::ordered_json& firmware_data,
                        const HttpRequest& request) {
    log(w, QStringLiteral("Connect your Device"));
    firmware_data = parse_catalogue(http_get_body(request, CATALOGUE_MAX_BYTES));
    for (const auto& [name, entry] : firmware_data.items())
        create_firmware_tile(w, QString::fromStdString(name),
                             QString::fromStdString(entry_description(name, entry)));
}
