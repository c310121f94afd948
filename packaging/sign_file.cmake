# Signs one Windows program in place with osslsigncode (Authenticode, SHA-256):
#   cmake -DFILE=... -DOSSLSIGNCODE=... -DCERTIFICATE=... [-DTIMESTAMP_URL=...] -P sign_file.cmake
# CERTIFICATE is a PKCS#12 file with the key; its password, if any, comes from
# the environment (UPDATER_SIGNING_PASSWORD), so that it is never written
# into the build tree.
foreach(var IN ITEMS FILE OSSLSIGNCODE CERTIFICATE)
    if(NOT ${var})
        message(FATAL_ERROR "sign_file.cmake: ${var} is not given")
    endif()
endforeach()
set(arguments sign -pkcs12 "${CERTIFICATE}" -h sha256 -n "Korvane Firmware Updater"
              -i "https://korvane.example/")
if(DEFINED ENV{UPDATER_SIGNING_PASSWORD})
    list(APPEND arguments -pass "$ENV{UPDATER_SIGNING_PASSWORD}")
endif()
if(TIMESTAMP_URL)
    list(APPEND arguments -ts "${TIMESTAMP_URL}")
endif()
file(REMOVE "${FILE}.signed")
execute_process(COMMAND "${OSSLSIGNCODE}" ${arguments} -in "${FILE}" -out "${FILE}.signed"
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${FILE}.signed")
    message(FATAL_ERROR "Signing ${FILE} failed:\n${output}")
endif()
file(RENAME "${FILE}.signed" "${FILE}")
