#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

namespace {

// Where qt_add_translations puts the program's .qm files in its resources.
const QString PROGRAM_QM_DIR = QStringLiteral(":/i18n");
const QString PROGRAM_QM_PREFIX = QStringLiteral("updater_");

QString language_part(const QString& name) {
    return name.section(QLatin1Char('_'), 0, 0);
}

} // namespace

QString choose_language(const QStringList& preferred, const QStringList& shipped) {
    for (QString name : preferred) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        QString language = language_part(name);
        if (language == QLatin1String("en"))
            return {};
        if (shipped.contains(name))
            return name;
        if (shipped.contains(language))
            return language;
        for (const QString& variant : shipped)
            if (language_part(variant) == language)
                return variant;
    }
    return {};
}

QStringList shipped_languages() {
    QStringList languages;
    const QStringList files = QDir(PROGRAM_QM_DIR).entryList({PROGRAM_QM_PREFIX + "*.qm"});
    for (const QString& file : files)
        languages << file.mid(PROGRAM_QM_PREFIX.size()).chopped(3);
    return languages;
}

Translations::Translations()
    : language_(choose_language(QLocale::system().uiLanguages(), shipped_languages())) {
    if (language_.isEmpty())
        return;
    if (program_.load(PROGRAM_QM_PREFIX + language_, PROGRAM_QM_DIR))
        QCoreApplication::installTranslator(&program_);
    // Qt's own: Debian's beside Qt; on Windows in the program's
    // translations folder, where the ZIP carries them.
    const QString qt_file = QStringLiteral("qtbase_") + language_;
    if (qt_.load(qt_file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt_.load(qt_file, QCoreApplication::applicationDirPath() + QStringLiteral("/translations")))
        QCoreApplication::installTranslator(&qt_);
}

Translations::~Translations() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&program_);
}
