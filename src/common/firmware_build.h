// One firmware build as the catalogue lists it. The catalogue is read when
// the program starts, but a build's "url" and "sha256" matter only once it is
// installed: they are kept as the entry gives them, and the download judges
// them then, so that a build with a missing or broken address still has its
// tile.
#pragma once

#include <QString>
#include <utility>

// A text member of a catalogue entry, as the entry gives it.
struct EntryText {
    enum class Given { Absent, Text, NotText };
    Given given = Given::Absent;
    QString text; // empty unless given as text

    static EntryText of(QString text) { return {Given::Text, std::move(text)}; }
    [[nodiscard]] bool is_text() const { return given == Given::Text; }
    bool operator==(const EntryText&) const = default;
};

struct FirmwareBuild {
    QString name;        // the member's name in "firmwares": the tile's title
    QString description; // empty when the entry has none
    EntryText url;
    EntryText sha256; // absent or empty: the download is not verified
    bool operator==(const FirmwareBuild&) const = default;
};
