# The Debian package (CPack) of everything the project installs. Included at the end of the
# top-level CMakeLists.txt, after every install rule.

set(CPACK_PACKAGE_NAME "tarvel-zelvat")
set(CPACK_PACKAGE_VENDOR "Kerogen Labs LLC")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Tarvel chromatography host with the zelvat module (detailed hydrocarbon analysis of gasolines, GOST R 52714-2018)")
set(CPACK_PACKAGE_CONTACT "support@kerogen-labs.example")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plug-ins of Qt (xcb, wayland) are not a library the programs link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
