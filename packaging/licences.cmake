# The licences of what the portable folder carries: the program's own as
# LICENSE, and in the folder "licences" the texts of avrdude's, Qt's,
# libcurl's and nlohmann/json's licences (verbatim copies committed in
# packaging/licences/, the same on every platform; licences/README.txt says
# which covers what) with the written offer of avrdude's source that GPL-2
# section 3(b) asks of a binary copy. On Windows, where the folder also
# carries Qt's and libcurl's libraries, vcpkg's copyright file of each
# library as built goes with them.

set(PACKAGE_AVRDUDE_RELEASE "" CACHE STRING
    "Which avrdude is shipped, for the written offer of its source (empty: asked of the tool)")
set(PACKAGE_AVRDUDE_SOURCE_URL "" CACHE STRING
    "Where the shipped avrdude's corresponding source is (empty: worked out with the release)")

# The release of the shipped avrdude and where its source is, into
# AVRDUDE_RELEASE and AVRDUDE_SOURCE_URL (empty when they cannot be told):
# its version from the tool itself; on Linux Debian's source package that
# built the file, on Windows the avrdude project's release of that version.
function(find_avrdude_release)
    set(release "")
    set(url "")
    if(EXISTS "${avrdude_file}")
        execute_process(COMMAND "${avrdude_file}" -v
            OUTPUT_QUIET ERROR_VARIABLE banner RESULT_VARIABLE ignored TIMEOUT 30)
        string(REGEX MATCH "Version ([0-9]+\\.[0-9]+(\\.[0-9]+)?)" matched "${banner}")
        set(version "${CMAKE_MATCH_1}")
    endif()
    if(version AND WIN32)
        set(release "avrdude ${version}, the avrdude project's release v${version} for Windows")
        set(url "https://github.com/avrdudes/avrdude/archive/refs/tags/v${version}.tar.gz")
    elseif(version)
        execute_process(COMMAND dpkg-query -S "${avrdude_file}"
            OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
        string(REGEX MATCH "^[^:]+" package "${owner}")
        if(status EQUAL 0 AND package)
            execute_process(
                COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version}" "${package}"
                OUTPUT_VARIABLE source ERROR_QUIET RESULT_VARIABLE status)
        endif()
        if(status EQUAL 0 AND source MATCHES "^([^ ]+) ([^ ]+)$")
            set(release "avrdude ${version}, as Debian builds it from its source package \
${CMAKE_MATCH_1}, version ${CMAKE_MATCH_2}")
            string(REPLACE "+" "%2B" escaped "${CMAKE_MATCH_2}")
            set(url "https://snapshot.debian.org/package/${CMAKE_MATCH_1}/${escaped}/")
        endif()
    endif()
    set(AVRDUDE_RELEASE "${release}" PARENT_SCOPE)
    set(AVRDUDE_SOURCE_URL "${url}" PARENT_SCOPE)
endfunction()

find_avrdude_release()
if(PACKAGE_AVRDUDE_RELEASE)
    set(AVRDUDE_RELEASE "${PACKAGE_AVRDUDE_RELEASE}")
endif()
if(PACKAGE_AVRDUDE_SOURCE_URL)
    set(AVRDUDE_SOURCE_URL "${PACKAGE_AVRDUDE_SOURCE_URL}")
endif()
if(NOT AVRDUDE_RELEASE OR NOT AVRDUDE_SOURCE_URL)
    set(message "Cannot tell which avrdude ${avrdude_file} is, or where its source is, for \
the written offer of its source: set PACKAGE_AVRDUDE_RELEASE and PACKAGE_AVRDUDE_SOURCE_URL.")
    if(UPDATER_PACKAGING AND EXISTS "${avrdude_file}")
        message(FATAL_ERROR "${message}")
    endif()
    message(WARNING "${message}")
endif()

if(WIN32)
    set(AVRDUDE_FILES "avrdude.exe, with its avrdude.conf")
else()
    set(AVRDUDE_FILES "avrdude, with its avrdude.conf")
endif()
configure_file(avrdude-source.txt.in avrdude-source.txt @ONLY)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT portable)
install(FILES licences/README.txt licences/GPL-2.txt ${CMAKE_CURRENT_BINARY_DIR}/avrdude-source.txt
              licences/LGPL-3.txt licences/GPL-3.txt licences/curl.txt licences/nlohmann-json.txt
        DESTINATION licences COMPONENT portable)

if(WIN32 AND VCPKG_INSTALLED_DIR AND VCPKG_TARGET_TRIPLET)
    # Every port vcpkg installed keeps its copyright file in share/<port>/.
    install(CODE "
file(GLOB copyrights [[${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/share/*/copyright]])
foreach(copyright IN LISTS copyrights)
    get_filename_component(port \"\${copyright}\" DIRECTORY)
    get_filename_component(port \"\${port}\" NAME)
    file(INSTALL \"\${copyright}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/licences/vcpkg\"
         RENAME \"\${port}.txt\")
endforeach()" COMPONENT portable)
endif()
