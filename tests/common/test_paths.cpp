// Where the firmware file goes: beside the program when the program may
// write there, else in the user's cache directory.
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class TestPaths : public QObject {
    Q_OBJECT

    QTemporaryDir scratch_;

    // Every name resolves inside one temporary directory that lives as long as the test object.
    QString in_scratch(const QString& name) const { return scratch_.filePath(name); }

  private slots:
    void firmware_file_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("in_base");

        // Created in the data function, before any row runs.
        QVERIFY(QDir().mkpath(in_scratch("portable")));
        QTest::newRow("writable program directory") << in_scratch("portable") << true;

        // No one, root included, can create a file below a regular file.
        QFile plain(in_scratch("plain"));
        // After this line "plain" is a regular file, so "plain/dir" can never become a directory.
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QTest::newRow("nothing can be created there") << in_scratch("plain/dir") << false;

        // "gone" is never created, so the check must count a missing directory as unwritable;
        // entryList on it is then empty too.
        QTest::newRow("missing program directory") << in_scratch("gone") << false;

#ifdef Q_OS_UNIX
        // Root may write there anyway, as CI does; an ordinary user may not.
        if (geteuid() != 0) {
            QVERIFY(QDir().mkpath(in_scratch("installed")));
            // Read and execute only, with no write bit for anyone, so creating a file there fails
            // for a non-root user.
            QVERIFY(QFile::setPermissions(in_scratch("installed"),
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther));
            QTest::newRow("read-only program directory") << in_scratch("installed") << false;
        }
#endif
    }

    void firmware_file() {
        QFETCH(QString, base);
        QFETCH(bool, in_base);
        // The cache path is never created here; only the returned path is compared.
        const QString cache = in_scratch("cache");

        const QString file = ::firmware_file(base, cache);

        // The expected path in native separators, so on Windows a backslash goes before
        // firmware.hex.
        const QString dir = in_base ? base : cache;
        QCOMPARE(file, QDir::toNativeSeparators(dir + "/firmware.hex"));
        // resource_paths must pick the same file as firmware_file for the same base and cache.
        QCOMPARE(resource_paths(base, cache).HEX_FILE, file);
        // The check leaves nothing behind in the program directory.
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The package's directory is never written, whoever runs the program;
    // nor is the root when the system names no cache.
    void package_directory_and_missing_cache_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("package_dir");
        QTest::addColumn<QString>("expected"); // empty: nowhere

        // A tree ending in the package path, so the end of the base can match package_dir.
        QVERIFY(QDir().mkpath(in_scratch("usr/lib/korvane-updater")));
        QVERIFY(QDir().mkpath(in_scratch("portable")));
        // Built with a forward slash; the test converts it to native separators before comparing.
        const QString cache_file = in_scratch("cache") + "/firmware.hex";
        QTest::newRow("package directory, writable")
            << in_scratch("usr/lib/korvane-updater") << in_scratch("cache")
            << "usr/lib/korvane-updater" << cache_file;
        // A trailing slash on the base must still match package_dir.
        QTest::newRow("package directory, written with a trailing slash")
            << in_scratch("usr/lib/korvane-updater/") << in_scratch("cache")
            << "usr/lib/korvane-updater" << cache_file;
        QTest::newRow("portable folder of a package build")
            << in_scratch("portable") << in_scratch("cache") << "usr/lib/korvane-updater"
            << in_scratch("portable") + "/firmware.hex";
        QTest::newRow("a directory merely named alike")
            << in_scratch("portable") << in_scratch("cache") << "korvane-updater"
            << in_scratch("portable") + "/firmware.hex";
        // With no package_dir set, even this path is used while it is writable.
        QTest::newRow("no package directory set")
            << in_scratch("usr/lib/korvane-updater") << in_scratch("cache") << ""
            << in_scratch("usr/lib/korvane-updater") + "/firmware.hex";
        // With no cache the expected path is empty: firmware_file returns nothing rather than fall
        // back to the package directory or the root.
        QTest::newRow("package directory, no cache") << in_scratch("usr/lib/korvane-updater") << ""
                                                     << "usr/lib/korvane-updater"
                                                     << "";
        QTest::newRow("unwritable directory, no cache") << in_scratch("plain/dir") << ""
                                                        << ""
                                                        << "";
    }
    void package_directory_and_missing_cache() {
        QFETCH(QString, base);
        QFETCH(QString, cache);
        QFETCH(QString, package_dir);
        QFETCH(QString, expected);
        // Created again so that the "plain/dir" rows hold even when this test function runs on its
        // own.
        QFile plain(in_scratch("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QCOMPARE(::firmware_file(base, cache, package_dir), QDir::toNativeSeparators(expected));
    }

    void other_files_stay_beside_the_program() {
        // Even when the directory is unusable, the logo, the avrdude config and the avrdude binary
        // stay in it; only the firmware file moves to the cache.
        const ResourcePaths paths = resource_paths(in_scratch("plain/dir"), in_scratch("cache"));
        QCOMPARE(QFileInfo(paths.LOGO_PATH).path(), in_scratch("plain/dir"));
        QCOMPARE(QFileInfo(paths.AVRDUDE_CONF).path(), in_scratch("plain/dir"));
        QCOMPARE(QFileInfo(paths.AVRDUDE_PATH).path(), in_scratch("plain/dir"));
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
