// Downloads the chosen firmware build into the firmware file, showing its
// progress, and checks the file against the catalogue's SHA-256 digest.
#pragma once

#include "common/firmware_build.h"
#include "common/progress.h"

#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The body is written in pieces of this size; the digest reads blocks of it.
inline constexpr qint64 PIECE_SIZE = 4096;

struct DownloadOptions {
    std::string ca_bundle; // empty: the system's store
    std::chrono::seconds connect_timeout{30};
    // A server that sends nothing for this long fails the download.
    std::chrono::seconds stall_timeout{30};
};

// The build named `name`; throws when no build is chosen (`name` is empty)
// or the catalogue has no such build.
const FirmwareBuild& chosen_entry(const std::vector<FirmwareBuild>& builds, const QString& name);

// Downloads `build` into `hex_file` and, when the catalogue gives its
// digest, verifies it, reporting through `progress`. Blocks; throws
// std::runtime_error with the message for the user.
void download_firmware(const FirmwareBuild& build, const QString& hex_file,
                       const Progress& progress, const DownloadOptions& options = {});

// Checks `hex_file` again against the build's digest, as the download did,
// when it has one: the file may have changed since, in a folder that others
// can write to. Throws as download_firmware() does.
void verify_downloaded(const FirmwareBuild& build, const QString& hex_file,
                       const Progress& progress);

// Whether the SHA-256 of the file equals `expected_hash`, ignoring letter
// case only. Throws when the file cannot be read.
bool verify_firmware(const QString& path, const QString& expected_hash);

// "content-length" as a whole number of bytes; 0 when absent. Throws when
// the value is not a whole number.
qint64 parse_content_length(const std::optional<std::string>& value);

// The whole part of downloaded * 100 / total, never above 100 (a server can
// send more than it declared, and a decoded body is longer than the encoded
// length that content-length counts).
int download_percent(qint64 downloaded, qint64 total);
