# The mingw preset's toolchain: the Windows program cross-built on Linux with
# mingw-w64 and the Windows SDK archive named by MINGW_SDK_ARCHIVE (made by
# scripts/mingw-sdk/build.sh). The archive is unpacked once into the build
# tree under its SHA-256, so that a changed archive is unpacked afresh, and
# the SDK's own toolchain file is used from there. Test programs run under
# Wine (tests/support/wine_run.py), in a Wine prefix of the build tree's own.
if(NOT MINGW_SDK_DIR OR MINGW_SDK_ARCHIVE) # try_compile's projects are handed MINGW_SDK_DIR
    if(NOT MINGW_SDK_ARCHIVE OR NOT EXISTS "${MINGW_SDK_ARCHIVE}")
        message(FATAL_ERROR "MINGW_SDK_ARCHIVE must name the Windows SDK archive "
                            "(mingw-sdk.tar.xz); it names \"${MINGW_SDK_ARCHIVE}\"")
    endif()
    file(SHA256 "${MINGW_SDK_ARCHIVE}" sdk_sum)
    set(sdk_root "${CMAKE_BINARY_DIR}/mingw-sdk")
    if(NOT EXISTS "${sdk_root}/${sdk_sum}/mingw-sdk/toolchain.cmake")
        message(STATUS "Unpacking ${MINGW_SDK_ARCHIVE} (SHA-256 ${sdk_sum})")
        file(REMOVE_RECURSE "${sdk_root}")
        file(ARCHIVE_EXTRACT INPUT "${MINGW_SDK_ARCHIVE}" DESTINATION "${sdk_root}/partial")
        if(NOT EXISTS "${sdk_root}/partial/mingw-sdk/toolchain.cmake")
            message(FATAL_ERROR "${MINGW_SDK_ARCHIVE} holds no mingw-sdk/toolchain.cmake")
        endif()
        file(RENAME "${sdk_root}/partial" "${sdk_root}/${sdk_sum}")
    endif()
    set(MINGW_SDK_DIR "${sdk_root}/${sdk_sum}/mingw-sdk")
endif()
# try_compile's projects have their own binary directory: hand them the SDK.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINGW_SDK_DIR)
include("${MINGW_SDK_DIR}/toolchain.cmake")

find_program(UPDATER_PYTHON3 python3 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${UPDATER_PYTHON3}"
    "${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine_run.py" "${MINGW_SDK_DIR}" "${CMAKE_BINARY_DIR}/wine")
