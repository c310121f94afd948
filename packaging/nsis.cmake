# The Windows installer (CPack's NSIS generator, with makensis, which runs on
# Linux too): the portable folder installed into Program Files for all users,
# with a Start menu entry and an "Apps & features" entry. The script is our
# own (nsis/NSIS.template.in): CPack's asks about PATH and desktop icons, and
# its uninstaller misses the folders of a component install.

list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/nsis")
set(CPACK_NSIS_DISPLAY_NAME "Korvane Firmware Updater")
set(CPACK_NSIS_PACKAGE_NAME "${CPACK_NSIS_DISPLAY_NAME}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Korvane Updater")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/updater.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/updater.ico")
set(CPACK_NSIS_URL_INFO_ABOUT "https://korvane.example/")
set(CPACK_UPDATER_PROGRAM updater.exe)
set(CPACK_UPDATER_COPYRIGHT "Copyright the updater authors; MIT licence")
