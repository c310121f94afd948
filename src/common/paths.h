// Where the program's packaged files lie: the resource directory and the four
// files in it. Fixed for the life of the process.
#pragma once

#include <QString>

struct ResourcePaths {
    QString BASE_DIR;
    QString AVRDUDE_PATH; // the programmer tool
    QString AVRDUDE_CONF; // its configuration file
    QString LOGO_PATH;
    QString HEX_FILE; // the downloaded firmware, overwritten by each download
};

// The user's cache directory for this program (Qt's standard location,
// named after the application); it may not exist yet.
QString user_cache_dir();

// The paths in `base_dir`, joined unchanged and not checked for existence,
// except the firmware file: see firmware_file().
ResourcePaths resource_paths(const QString& base_dir, const QString& cache_dir = user_cache_dir(),
                             const QString& package_dir = {});

// "firmware.hex" in `base_dir` when the program may create files there (a
// portable folder, the build tree); otherwise in `cache_dir`, since an
// installed program's directory belongs to the system (/usr/lib, Program
// Files). A `base_dir` that is the Debian package's `package_dir` (a path
// such as "usr/lib/korvane-updater", also under another root) always uses
// the cache: root may write there, but the directory is the package
// manager's. Empty when the cache is needed and `cache_dir` is empty. The
// download creates `cache_dir` when it needs it.
QString firmware_file(const QString& base_dir, const QString& cache_dir,
                      const QString& package_dir = {});

// The directory that holds the program itself.
QString program_dir();
