# Windows: the portable folder also carries what the program loads at run
# time. windeployqt (MSVC) or the SDK's plugin folders (mingw) add the Qt
# plugins, every DLL the program loads (Qt's, libcurl and what it needs) is
# copied beside it, and the compiler's runtime with them. The archive is a ZIP;
# the installer (nsis.cmake) installs the same folder.

if(MINGW_SDK_DIR)
    # The mingw build: the SDK has no windeployqt. The plugins the program
    # loads are copied as they lie in the SDK: the platforms (all three: with
    # qoffscreen alone a Widgets program does not start under Wine), the
    # style, and the image formats; the DLLs they load follow below.
    install(DIRECTORY "${MINGW_SDK_DIR}/plugins/platforms" "${MINGW_SDK_DIR}/plugins/styles"
                      "${MINGW_SDK_DIR}/plugins/imageformats"
            DESTINATION . COMPONENT portable)
    set(deployed_plugins [[platforms/*.dll styles/*.dll imageformats/*.dll]])
    # Windows' own DLLs are those Wine provides.
    find_path(WINE_WINDOWS_DLLS kernel32.dll REQUIRED NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
        PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
              /usr/lib64/wine/x86_64-windows
        DOC "Wine's own Windows DLLs: what updater.exe may take from the system")
    set(system_dlls "${WINE_WINDOWS_DLLS}")
else()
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
    set(deployed_plugins "")
    set(system_dlls "")
endif()

# The DLLs the program and those plugins load (windows_runtime.cmake.in).
set(RUNTIME_DLL_DIRS "$<TARGET_FILE_DIR:Qt6::Core>" "$<TARGET_FILE_DIR:CURL::libcurl>" ${system_dlls})
set(DEPLOYED_PLUGINS "${deployed_plugins}")
set(SYSTEM_DLLS "${system_dlls}")
configure_file(windows_runtime.cmake.in windows_runtime.cmake.genex @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows_runtime.cmake
     INPUT ${CMAKE_CURRENT_BINARY_DIR}/windows_runtime.cmake.genex)
install(SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/windows_runtime.cmake COMPONENT portable)

set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT portable)
include(InstallRequiredSystemLibraries)

set(CPACK_GENERATOR ZIP)
include(nsis.cmake)
