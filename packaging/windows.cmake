# Windows: the portable folder also carries what the program loads at run
# time. windeployqt adds the Qt libraries and plugins, the other libraries
# the program links (libcurl and what it needs) are copied beside it, and
# the compiler's runtime with them. The archive is a ZIP.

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

install(CODE [[
set(dlls "$<TARGET_RUNTIME_DLLS:updater>")
if(dlls)
    file(INSTALL ${dlls} DESTINATION "${CMAKE_INSTALL_PREFIX}")
endif()]] COMPONENT portable)

set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT portable)
include(InstallRequiredSystemLibraries)

set(CPACK_GENERATOR ZIP)
