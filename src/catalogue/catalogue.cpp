#include "catalogue.h"

#include <nlohmann/json.hpp>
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

// The document's "firmwares" object.
Json firmwares_of(std::string_view document) {
    Json parsed = Json::parse(document, refuse_deep_nesting, false);
    if (parsed.is_discarded())
        throw std::runtime_error("The firmware list is not valid JSON");
    if (!parsed.is_object() || !parsed.contains("firmwares"))
        throw std::runtime_error("The firmware list has no \"firmwares\"");
    if (!parsed["firmwares"].is_object())
        throw std::runtime_error("The firmware list's \"firmwares\" is not an object");
    return std::move(parsed["firmwares"]);
}

// "url" and "sha256" matter only when the build is installed, and the
// download judges them then.
EntryText text_member(const Json& entry, const char* member) {
    const auto found = entry.find(member);
    if (found == entry.end())
        return {};
    if (!found->is_string())
        return {.given = EntryText::Given::NotText, .text = {}};
    return EntryText::of(QString::fromStdString(found->get<std::string>()));
}

FirmwareBuild build_of(const std::string& name, const Json& entry) {
    if (!entry.is_object())
        throw std::runtime_error("The firmware list's entry \"" + name + "\" is not an object");
    const EntryText description = text_member(entry, "description");
    if (description.given == EntryText::Given::NotText)
        throw std::runtime_error("The firmware list's entry \"" + name +
                                 R"(" has a "description" that is not text)");
    return {.name = QString::fromStdString(name),
            .description = description.text,
            .url = text_member(entry, "url"),
            .sha256 = text_member(entry, "sha256")};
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

Catalogue parse_catalogue(std::string_view document) {
    Catalogue catalogue;
    try {
        const Json firmwares = firmwares_of(document);
        for (const auto& [name, entry] : firmwares.items())
            catalogue.builds.push_back(build_of(name, entry));
    } catch (const std::runtime_error& e) {
        catalogue.failure = e.what();
    }
    return catalogue;
}

HttpFetch start_catalogue_fetch(const HttpRequest& request) {
    return {request, CATALOGUE_MAX_BYTES};
}
