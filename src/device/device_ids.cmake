# The Korvane device's USB identities, vendor:product in lower-case
# hexadecimal as udev shows them: while it runs its firmware, and in its
# bootloader. The program looks for them when no port description names the
# device (Windows describes the port in the system's language), and the Debian
# package's udev rule names them: both are made from this one list.
# BOOTLOADER_USB_IDS are those of the list that only the bootloader shows: a
# port with one of them is the device in its bootloader, ready to be written.
set(DEVICE_USB_IDS 2341:8036 2341:0036)
set(BOOTLOADER_USB_IDS 2341:0036)

foreach(id IN LISTS DEVICE_USB_IDS)
    if(NOT id MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f]:[0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
        message(FATAL_ERROR "DEVICE_USB_IDS: \"${id}\" is not vendor:product in four "
                            "lower-case hexadecimal digits each")
    endif()
endforeach()
foreach(id IN LISTS BOOTLOADER_USB_IDS)
    if(NOT id IN_LIST DEVICE_USB_IDS)
        message(FATAL_ERROR "BOOTLOADER_USB_IDS: \"${id}\" is not one of DEVICE_USB_IDS")
    endif()
endforeach()
