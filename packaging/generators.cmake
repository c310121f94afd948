# Read by cpack once per generator: the Debian package is the "deb"
# component, every archive the portable folder, as the archive's top folder;
# the Windows installer installs the portable folder's contents, as one
# whole (no components page), into its own folder.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL deb)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_MONOLITHIC_INSTALL ON)
else()
    set(CPACK_COMPONENTS_ALL portable)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
