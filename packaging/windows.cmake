# Windows: the portable folder also carries what the program loads at run
# time. windeployqt adds the Qt libraries and plugins, every other DLL the
# program loads (libcurl and what it needs) is copied beside it, and the
# compiler's runtime with them. The archive is a ZIP.

if(TARGET Qt6::windeployqt)
    set(windeployqt "$<TARGET_FILE:Qt6::windeployqt>")
else()
    find_program(WINDEPLOYQT windeployqt REQUIRED
        HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/tools/Qt6/bin")
    set(windeployqt "${WINDEPLOYQT}")
endif()
install(CODE "
execute_process(
    COMMAND [[${windeployqt}]] --no-translations --no-compiler-runtime
            --no-system-d3d-compiler --no-opengl-sw \"\${CMAKE_INSTALL_PREFIX}/updater.exe\"
    COMMAND_ERROR_IS_FATAL ANY)" COMPONENT portable)

# Every DLL the program loads, read from the import tables of updater.exe
# and of each DLL in turn: $<TARGET_RUNTIME_DLLS> knows only the SHARED
# imported targets, and misses what hides behind the others (zlib behind
# libcurl, for one). Windows' own DLLs stay out; the compiler's runtime comes
# from InstallRequiredSystemLibraries below. A DLL found nowhere fails here,
# not on the user's machine.
install(CODE [[
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${CMAKE_INSTALL_PREFIX}/updater.exe"
    DIRECTORIES "$<TARGET_FILE_DIR:Qt6::Core>" "$<TARGET_FILE_DIR:CURL::libcurl>"
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    POST_EXCLUDE_REGEXES "[/\\][Ss][Yy][Ss][Tt][Ee][Mm]32[/\\]"
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR missing)
if(missing)
    message(FATAL_ERROR "updater.exe loads DLLs that were found nowhere: ${missing}")
endif()
file(INSTALL ${found} DESTINATION "${CMAKE_INSTALL_PREFIX}")]] COMPONENT portable)

set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT portable)
include(InstallRequiredSystemLibraries)

set(CPACK_GENERATOR ZIP)
