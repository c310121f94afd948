# The Debian package korvane-updater (component "deb", prefix /usr): the
# program directory in /usr/lib/korvane-updater, whose programmer tool and
# configuration are links to Debian's avrdude package, a launcher on PATH, a
# menu entry with its icons, its AppStream metainfo for software centres, the
# udev rule for the device, and the documents
# Debian expects.

# The program knows this directory is the package manager's (CMakeLists.txt),
# or root (sudo korvane-updater) would write the firmware file into it.
set(program_dir ${DEBIAN_PROGRAM_DIR})
set(doc_dir share/doc/korvane-updater)
set(staged ${CMAKE_CURRENT_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${staged})

# Links are made here and installed as links. Within /usr they are relative,
# as Debian wants; QCoreApplication::applicationDirPath() resolves the
# launcher link, so the program still finds its own directory.
file(CREATE_LINK ../../bin/avrdude ${staged}/avrdude SYMBOLIC)
file(CREATE_LINK /etc/avrdude.conf ${staged}/avrdude.conf SYMBOLIC)
file(CREATE_LINK ../lib/korvane-updater/updater ${staged}/korvane-updater SYMBOLIC)
# The logo is data: it lies in /usr/share, and the program directory links it.
file(CREATE_LINK ../../share/korvane-updater/logo.png ${staged}/logo.png SYMBOLIC)

# The changelog's newest entry must be this version's.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^korvane-updater \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: its first entry is not for version "
                        "${PROJECT_VERSION}; add one for it")
endif()

# Its date is the release's in the AppStream metainfo ("Wed, 16 Dec 2026 ...").
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: no date in its first entry's last line")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1")
math(EXPR day "${CMAKE_MATCH_1}")
foreach(part month day)
    if(${part} LESS 10)
        set(${part} "0${${part}}")
    endif()
endforeach()
set(RELEASE_DATE "${CMAKE_MATCH_3}-${month}-${day}")
set(metainfo example.korvane.updater.metainfo.xml)
configure_file(${metainfo}.in ${staged}/${metainfo} @ONLY)

# The udev rule names the USB identities that the program looks for, from
# their one list: for each vendor, its products as alternatives.
include(${PROJECT_SOURCE_DIR}/src/device/device_ids.cmake)
set(vendors "")
foreach(id IN LISTS DEVICE_USB_IDS)
    string(REPLACE ":" ";" vendor_product "${id}")
    list(GET vendor_product 0 vendor)
    list(GET vendor_product 1 product)
    list(APPEND vendors ${vendor})
    list(APPEND products_of_${vendor} ${product})
endforeach()
list(REMOVE_DUPLICATES vendors)
set(UDEV_DEVICE_MATCHES "")
foreach(vendor IN LISTS vendors)
    list(JOIN products_of_${vendor} "|" products)
    set(match "ATTRS{idVendor}==\"${vendor}\", ATTRS{idProduct}==\"${products}\"")
    string(APPEND UDEV_DEVICE_MATCHES
           "SUBSYSTEMS==\"usb\", ${match}, ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n"
           "SUBSYSTEM==\"tty\", ${match}, TAG+=\"uaccess\"\n")
endforeach()
string(STRIP "${UDEV_DEVICE_MATCHES}" UDEV_DEVICE_MATCHES)
list(JOIN DEVICE_USB_IDS " " DEVICE_USB_IDS_TEXT)
configure_file(70-korvane-updater.rules.in ${staged}/70-korvane-updater.rules @ONLY)

# Debian's documents are compressed with gzip -9n: no name, no time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(debian_files "")
foreach(document changelog korvane-updater.1)
    add_custom_command(OUTPUT ${staged}/${document}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${document} ${staged}
        COMMAND ${GZIP_PROGRAM} -9nf ${staged}/${document}
        DEPENDS ${document} VERBATIM)
    list(APPEND debian_files ${staged}/${document}.gz)
endforeach()

# The menu icon is the logo on a square, transparent 256 x 256 canvas, and
# that at the smaller sizes that menus and docks ask the icon theme for.
find_program(MAGICK_CONVERT convert)
if(MAGICK_CONVERT)
    foreach(size 256 128 48)
        set(icon ${staged}/icons/${size}x${size}/korvane-updater.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}
            COMMAND ${MAGICK_CONVERT} ${PROJECT_SOURCE_DIR}/resources/logo.png
                    -background none -gravity center -extent 256x256 -resize ${size}x${size}
                    -strip -define png:exclude-chunks=date,time ${icon}
            DEPENDS ${PROJECT_SOURCE_DIR}/resources/logo.png VERBATIM)
        list(APPEND debian_files ${icon})
        install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps
                COMPONENT deb EXCLUDE_FROM_ALL)
    endforeach()
elseif(UPDATER_PACKAGING)
    message(FATAL_ERROR "ImageMagick's convert makes the menu icon: apt install imagemagick")
endif()
add_custom_target(debian_files ALL DEPENDS ${debian_files})

install(TARGETS updater RUNTIME DESTINATION ${program_dir} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${staged}/logo.png ${staged}/avrdude ${staged}/avrdude.conf
        DESTINATION ${program_dir} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/resources/logo.png DESTINATION share/korvane-updater
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${staged}/korvane-updater DESTINATION bin COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES korvane-updater.desktop DESTINATION share/applications
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${staged}/${metainfo} DESTINATION share/metainfo COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${staged}/70-korvane-updater.rules DESTINATION lib/udev/rules.d
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES copyright ${staged}/changelog.gz DESTINATION ${doc_dir}
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${staged}/korvane-updater.1.gz DESTINATION share/man/man1
        COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_DEBIAN_PACKAGE_NAME korvane-updater)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS avrdude)
# libproxy, which Qt asks for the system's proxy, reads the desktop's proxy
# settings only through these.
# Qt's own texts (a box's buttons) in the user's language come from
# qt6-translations-l10n; without it they are English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libproxy1-plugin-gsettings, libproxy1-plugin-kconfig, qt6-translations-l10n")
set(CPACK_GENERATOR DEB TGZ)
