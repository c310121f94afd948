/*
 * Builds the program's resource paths from one base directory, with native separators, and decides
 * where the downloaded firmware file goes. The helpers in the anonymous namespace feed
 * firmware_file(), which resource_paths() calls for its last field: a base directory that is the
 * package directory, or where no file can be created, sends the firmware to the cache directory
 * instead.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

#ifdef Q_OS_WIN
constexpr auto AVRDUDE_NAME = "avrdude.exe";
#else
constexpr auto AVRDUDE_NAME = "avrdude";
#endif

// cleanPath() collapses a doubled separator and "." parts, so a base of "/opt/app/" gives
// "/opt/app/avrdude" rather than "/opt/app//avrdude".
QString join(const QString& dir, const char* name) {
    return QDir::cleanPath(dir + QLatin1Char('/') + QLatin1String(name));
}

// Tried rather than read from the permission bits: Windows reports Program
// Files as writable to everyone, and root may write where the bits say no.
bool may_create_files_in(const QString& dir) {
    // Qt replaces the X's with random characters, and the probe is removed again when it goes out
    // of scope on return.
    QTemporaryFile probe(join(dir, ".write-probe-XXXXXX"));
    return probe.open();
}

bool is_package_dir(const QString& dir, const QString& package_dir) {
    if (package_dir.isEmpty())
        return false;
    const QString path = QDir::cleanPath(QDir(dir).absolutePath());
    // The leading slash makes the match start at a whole component: a tail of "/lib/x" matches
    // "/usr/lib/x" but not "/usr/mylib/x".
    const QString tail = QDir::cleanPath(QLatin1Char('/') + package_dir);
    return path.endsWith(tail);
}

} // namespace

ResourcePaths resource_paths(const QString& base_dir, const QString& cache_dir,
                             const QString& package_dir) {
    return {
        .BASE_DIR = base_dir,
        .AVRDUDE_PATH = QDir::toNativeSeparators(join(base_dir, AVRDUDE_NAME)),
        .AVRDUDE_CONF = QDir::toNativeSeparators(join(base_dir, "avrdude.conf")),
        .LOGO_PATH = QDir::toNativeSeparators(join(base_dir, "logo.png")),
        .HEX_FILE = firmware_file(base_dir, cache_dir, package_dir),
    };
}

QString firmware_file(const QString& base_dir, const QString& cache_dir,
                      const QString& package_dir) {
    // The package check comes first, so the directory is never probed with a file when it is the
    // package's.
    if (!is_package_dir(base_dir, package_dir) && may_create_files_in(base_dir))
        return QDir::toNativeSeparators(join(base_dir, "firmware.hex"));
    // Joined to nothing, the name would land at the root.
    if (cache_dir.isEmpty())
        return {};
    return QDir::toNativeSeparators(join(cache_dir, "firmware.hex"));
}

QString user_cache_dir() {
    // Qt gives an empty string when it cannot find this location; firmware_file() then returns
    // empty too.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString program_dir() {
    return QCoreApplication::applicationDirPath();
}
