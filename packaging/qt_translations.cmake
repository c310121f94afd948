# Windows: Qt's own texts (a box's "OK", "Show Details..."), in each language
# the program speaks, in the folder translations/ beside it, where the
# program looks for them. The SDK has none: they are Debian's, from the same
# Qt 6.4.2 (qt6-translations-l10n), under the GPL 3 with the Qt GPL
# Exception 1.0, whose copyright file goes with them (licences/README.txt).
find_path(QT_HOST_TRANSLATIONS qtbase_de.qm REQUIRED NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
    PATHS /usr/share/qt6/translations
    DOC "Qt's translations on this machine (Debian's qt6-translations-l10n)")
set(qt_qm_files ${UPDATER_LANGUAGES})
list(TRANSFORM qt_qm_files REPLACE "(.+)" "${QT_HOST_TRANSLATIONS}/qtbase_\\1.qm")
install(FILES ${qt_qm_files} DESTINATION translations COMPONENT portable)
install(FILES /usr/share/doc/qt6-translations-l10n/copyright
        DESTINATION licences RENAME qt-translations.copyright COMPONENT portable)
