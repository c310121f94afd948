// The firmware catalogue: fetched once at start-up from the maker's server,
// its "firmwares" object kept as `firmware_data` (name -> entry, in document
// order) and one tile made per entry. Entries may carry "description", "url"
// and "sha256"; the load needs only the first, the download the others.
// Failures are std::runtime_error.
#pragma once

#include "transfer/http_client.h"
#include "window/window.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// A catalogue is a few kilobytes; anything far larger is not one.
inline constexpr std::size_t CATALOGUE_MAX_BYTES = std::size_t{1024} * 1024;

// How deeply the document's arrays and objects may nest, the top-level object
// being level 1. A catalogue needs 3 (document, "firmwares", entry) and its
// extra members a few more; the limit keeps every later copy of the value,
// which recurses once per level, far from the stack's end.
inline constexpr int CATALOGUE_MAX_DEPTH = 16;

// The catalogue's GET: https only, 10 s to connect and for each wait for data.
HttpRequest catalogue_request(std::string url, std::string ca_bundle);

// The document's "firmwares" object; throws when the text is not JSON, nests
// deeper than CATALOGUE_MAX_DEPTH anywhere, or has no "firmwares" object.
nlohmann::ordered_json parse_catalogue(std::string_view document);

// The text for the entry's tile, empty when it has none; throws when the
// entry is not an object or its description is not text.
std::string entry_description(const std::string& name, const nlohmann::ordered_json& entry);

// The catalogue's GET, started now and taken on while the caller goes on
// (see HttpFetch), for load_firmware_list to finish.
HttpFetch start_catalogue_fetch(const HttpRequest& request);

// Logs "Connect your Device", waits for the document, parses it, stores
// "firmwares" in `firmware_data` and makes the tiles in document order. On
// a failure the tiles made so far stay and the failure propagates.
void load_firmware_list(Window& w, nlohmann::ordered_json& firmware_data, HttpFetch& fetch);

// The same, with the document's GET started here.
void load_firmware_list(Window& w, nlohmann::ordered_json& firmware_data,
                        const HttpRequest& request);
