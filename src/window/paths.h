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

// The paths in `base_dir`, joined unchanged and not checked for existence.
ResourcePaths resource_paths(const QString& base_dir);

// The directory that holds the program itself.
QString program_dir();
