# Signing the Windows release: with a certificate given, updater.exe is
# signed as it is installed (so in the ZIP and the installer), and makensis
# signs the installer and the uninstaller it writes. Without one nothing is
# signed, and Windows' SmartScreen warns on the first start (README).

set(UPDATER_SIGNING_CERTIFICATE "" CACHE FILEPATH
    "PKCS#12 file with the code-signing certificate and its key (empty: nothing is signed); \
its password in the environment as UPDATER_SIGNING_PASSWORD")
set(UPDATER_SIGNING_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamping server for the signatures (empty: none)")

# The installer's script includes this file (CPack would write the commands'
# quotes into its configuration unescaped).
set(CPACK_UPDATER_NSIS_SIGNING "${CMAKE_CURRENT_BINARY_DIR}/nsis-signing.nsh")
set(nsis_signing "")
if(UPDATER_SIGNING_CERTIFICATE)
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    set(sign_command "${CMAKE_COMMAND}" "-DOSSLSIGNCODE=${OSSLSIGNCODE}"
        "-DCERTIFICATE=${UPDATER_SIGNING_CERTIFICATE}"
        "-DTIMESTAMP_URL=${UPDATER_SIGNING_TIMESTAMP_URL}")
    set(script "${CMAKE_CURRENT_LIST_DIR}/sign_file.cmake")
    list(JOIN sign_command "\" \"" quoted)
    install(CODE "execute_process(COMMAND \"${quoted}\" \"-DFILE=\${CMAKE_INSTALL_PREFIX}/updater.exe\"
                                          -P \"${script}\" COMMAND_ERROR_IS_FATAL ANY)"
            COMPONENT portable)
    # makensis runs these on the finished installer and on the uninstaller
    # before it is packed into the installer; %1 is the file.
    set(nsis_sign "\"${quoted}\" \"-DFILE=%1\" -P \"${script}\"")
    set(nsis_signing "!finalize '${nsis_sign}'\n!uninstfinalize '${nsis_sign}'\n")
endif()
file(CONFIGURE OUTPUT "${CPACK_UPDATER_NSIS_SIGNING}" CONTENT "${nsis_signing}")
