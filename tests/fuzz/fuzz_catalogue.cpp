// The catalogue as the start-up load reads it: the document parsed, then each
// entry's description taken. Either may fail, but only with
// std::runtime_error, and only where the functions say they do.
#include "catalogue/catalogue.h"
#include "contract.h"

#include <stdexcept>

namespace {

// The entry's "description" member, or null when it has none.
const nlohmann::ordered_json* description_member(const nlohmann::ordered_json& entry) {
    const auto found = entry.find("description");
    return found == entry.end() ? nullptr : &*found;
}

void read_entry(const std::string& name, const nlohmann::ordered_json& entry) {
    const nlohmann::ordered_json* member = description_member(entry);
    const bool readable = entry.is_object() && (member == nullptr || member->is_string());
    std::string description;
    try {
        description = entry_description(name, entry);
    } catch (const std::runtime_error&) {
        require(!readable, "an entry is refused only when it or its description is not readable");
        return;
    }
    require(readable, "an entry that is no object or has a non-text description is refused");
    require(description == (member != nullptr ? member->get<std::string>() : std::string()),
            "the description is the entry's text, empty when it has none");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::ordered_json firmwares;
    try {
        firmwares = parse_catalogue(input_text(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    require(firmwares.is_object(), "the catalogue's \"firmwares\" is an object");
    for (const auto& [name, entry] : firmwares.items())
        read_entry(name, entry);
    return 0;
}
