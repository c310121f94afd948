// The firmware catalogue: fetched once at start-up from the maker's server
// and read into the builds it lists, in document order. Entries may carry
// "description", "url" and "sha256"; reading the list needs only the first,
// the download the others.
#pragma once

#include "common/firmware_build.h"
#include "transfer/http_client.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A catalogue is a few kilobytes; anything far larger is not one.
inline constexpr std::size_t CATALOGUE_MAX_BYTES = std::size_t{1024} * 1024;

// How deeply the document's arrays and objects may nest, the top-level object
// being level 1. A catalogue needs 3 (document, "firmwares", entry) and its
// extra members a few more; the limit keeps the parser's recursion far from
// the stack's end.
inline constexpr int CATALOGUE_MAX_DEPTH = 16;

// The catalogue's GET: https only, 10 s to connect and for each wait for data.
HttpRequest catalogue_request(std::string url, std::string ca_bundle);

// What a document yields: its builds in document order, up to the first
// entry that could not be read, and why the rest could not be.
struct Catalogue {
    std::vector<FirmwareBuild> builds;
    std::string failure; // empty when the whole document was read
};

// Reads the document. It fails as a whole (no builds) when it is not JSON,
// nests deeper than CATALOGUE_MAX_DEPTH anywhere, or has no "firmwares"
// object; from an entry on that is not an object or whose "description" is
// not text.
Catalogue parse_catalogue(std::string_view document);

// The catalogue's GET, started now and taken on while the caller goes on;
// its body() is the document.
HttpFetch start_catalogue_fetch(const HttpRequest& request);
