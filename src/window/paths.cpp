/*
 * Builds each packaged file's path by appending a fixed name to one base directory, with the
 * tool's file name chosen by platform, and converts every path to the platform's native
 * separators.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {

#ifdef Q_OS_WIN
constexpr auto AVRDUDE_NAME = "avrdude.exe";
#else
constexpr auto AVRDUDE_NAME = "avrdude";
#endif

// cleanPath folds the doubled slash that a base directory ending in a slash would leave.
QString join(const QString& dir, const char* name) {
    return QDir::cleanPath(dir + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

ResourcePaths resource_paths(const QString& base_dir) {
    return {
        .BASE_DIR = base_dir,
        .AVRDUDE_PATH = QDir::toNativeSeparators(join(base_dir, AVRDUDE_NAME)),
        .AVRDUDE_CONF = QDir::toNativeSeparators(join(base_dir, "avrdude.conf")),
        .LOGO_PATH = QDir::toNativeSeparators(join(base_dir, "logo.png")),
        .HEX_FILE = QDir::toNativeSeparators(join(base_dir, "firmware.hex")),
    };
}

QString program_dir() {
    return QCoreApplication::applicationDirPath();
}
