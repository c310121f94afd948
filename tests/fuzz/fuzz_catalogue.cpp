// The catalogue as the start-up reads it. Whatever the document, the parser
// returns: the builds it read and, where it stopped, a failure. A document
// read whole yields one build per member of "firmwares", in order, named
// and described as the document has them.
#include "catalogue/catalogue.h"
#include "contract.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

void check_whole(std::string_view document, const Catalogue& catalogue) {
    // Read whole, the document nests within the limit, so parsing it again
    // without one is safe.
    const Json firmwares = Json::parse(document)["firmwares"];
    require(firmwares.size() == catalogue.builds.size(), "one build per member of \"firmwares\"");
    std::size_t i = 0;
    for (const auto& [name, entry] : firmwares.items()) {
        const FirmwareBuild& build = catalogue.builds[i++];
        require(build.name.toStdString() == name, "the builds keep the document's names and order");
        const auto description = entry.find("description");
        const std::string text =
            description == entry.end() ? std::string() : description->get<std::string>();
        require(build.description.toStdString() == text,
                "the description is the entry's text, empty when it has none");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view document = input_text(data, size);
    const Catalogue catalogue = parse_catalogue(document);
    if (catalogue.failure.empty())
        check_whole(document, catalogue);
    return 0;
}
