// Which language the program speaks for the system's list of languages, and
// that each shipped language's translations, the program's and Qt's, load.
#include "updater/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTest>
#include <QTranslator>

namespace {

// The build's list (UPDATER_LANGUAGES), sorted.
QStringList shipped_by_build() {
    QStringList languages = QString::fromUtf8(SHIPPED_LANGUAGES).split(QLatin1Char(','));
    languages.sort();
    return languages;
}

// Cases of the choice, among the languages that any build may ship.
const QStringList SHIPPED = {"de", "es", "fr", "it", "ja", "pl", "pt_BR"};

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT

  private slots:
    void choice_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("chosen");

        QTest::newRow("a shipped language") << QStringList{"de"} << "de";
        QTest::newRow("as Windows writes it") << QStringList{"de-DE", "en-US"} << "de";
        QTest::newRow("a regional variant") << QStringList{"de-AT"} << "de";
        QTest::newRow("as Linux writes it") << QStringList{"fr_CA"} << "fr";
        QTest::newRow("Japanese") << QStringList{"ja-JP", "ja"} << "ja";
        QTest::newRow("the variant shipped") << QStringList{"pt-BR"} << "pt_BR";
        QTest::newRow("another variant, when nothing nearer")
            << QStringList{"pt-PT", "pt"} << "pt_BR";
        QTest::newRow("the first language that is shipped")
            << QStringList{"nl-NL", "de-DE"} << "de";
        QTest::newRow("a variant of the first before the second")
            << QStringList{"pt-PT", "es-ES"} << "pt_BR";
        QTest::newRow("English, the source, first") << QStringList{"en-GB", "de"} << "";
        QTest::newRow("nothing shipped") << QStringList{"nl", "sv-SE"} << "";
        QTest::newRow("the C locale") << QStringList{"C"} << "";
        QTest::newRow("no languages") << QStringList{} << "";
    }

    void choice() {
        QFETCH(QStringList, preferred);
        QFETCH(QString, chosen);
        QCOMPARE(choose_language(preferred, SHIPPED), chosen);
    }

    void every_language_is_compiled_in() {
        QStringList shipped = shipped_languages();
        shipped.sort();
        QCOMPARE(shipped, shipped_by_build());
    }

    void each_translation_loads_with_qts_own() {
        for (const QString& language : shipped_by_build()) {
            QTranslator program;
            QVERIFY2(program.load("updater_" + language, ":/i18n"), qPrintable(language));
            QVERIFY(!program.translate("UpdaterWindow", "Update Firmware").isEmpty());
#ifndef Q_OS_WIN
            // Debian's qt6-translations-l10n, which the package recommends.
            // (The Windows build tree has none: the ZIP's test finds them.)
            QTranslator qt;
            QVERIFY2(
                qt.load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
                qPrintable(language));
            QVERIFY(!qt.translate("QPlatformTheme", "OK").isEmpty());
#endif
        }
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"
