#include "catalogue.h"

#include "window/status.h"
#include "window/tiles.h"

#include <QCoreApplication>
#include <stdexcept>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::chrono::seconds CATALOGUE_TIME_LIMIT{10};

// Refuses a container that would open below CATALOGUE_MAX_DEPTH. It runs as
// the parser meets the container, before the parser stores it: storing a
// member can copy its earlier siblings, and a copy recurses once per level.
bool refuse_deep_nesting(int depth, Json::parse_event_t event, Json& /*parsed*/) {
    const bool opens =
        event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // `depth` counts the containers already open around this one.
    if (opens && depth >= CATALOGUE_MAX_DEPTH)
        throw std::runtime_error("The firmware list nests deeper than " +
                                 std::to_string(CATALOGUE_MAX_DEPTH) + " levels");
    return true;
}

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
    Json parsed = Json::parse(document, refuse_deep_nesting, false);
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
                                 R"(" has a "description" that is not text)");
    return description->get<std::string>();
}

HttpFetch start_catalogue_fetch(const HttpRequest& request) {
    return {request, CATALOGUE_MAX_BYTES};
}

void load_firmware_list(Window& w, nlohmann::ordered_json& firmware_data, HttpFetch& fetch) {
    log(w, QCoreApplication::translate("Catalogue", "Connect your Device"));
    firmware_data = parse_catalogue(fetch.body());
    const TileBatch batch(w);
    for (const auto& [name, entry] : firmware_data.items())
        create_firmware_tile(w, QString::fromStdString(name),
                             QString::fromStdString(entry_description(name, entry)));
}

void load_firmware_list(Window& w, nlohmann::ordered_json& firmware_data,
                        const HttpRequest& request) {
    HttpFetch fetch = start_catalogue_fetch(request);
    load_firmware_list(w, firmware_data, fetch);
}
