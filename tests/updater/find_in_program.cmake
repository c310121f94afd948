# Fails unless PROGRAM holds the text PACKAGE_DIR.
file(STRINGS ${PROGRAM} found REGEX "^${PACKAGE_DIR}$")
if(NOT found)
    message(FATAL_ERROR "${PROGRAM} does not know ${PACKAGE_DIR}")
endif()
