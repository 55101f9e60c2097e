# The Debian package (CPack) of everything the project installs. Included at the end of the
# top-level CMakeLists.txt, after every install rule. `lintian` on the package reports no error.

set(CPACK_PACKAGE_NAME "tarvel-zelvat")
set(CPACK_PACKAGE_VENDOR "Kerogen Labs LLC")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chromatography host with detailed hydrocarbon analysis of gasolines")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvel lists the analyses of a laboratory's chromatography database and
shows their chromatograms. Its module zelvat identifies the components of a
gasoline by peak name, computes mass, volume and mole per cent, the group
composition by carbon number, research and motor octane numbers, molar mass,
density and vapour pressure, checks the repeatability of parallel
chromatograms (GOST R 52714-2018) and writes the analysis protocol through an
XSL template, as HTML or PDF, in Russian or English.

The command zelvat-report makes the same report from scripts; tarvel-import
brings in AIA/ANDI chromatography files of any chromatography data system.")
set(CPACK_PACKAGE_CONTACT "Kerogen Labs LLC <support@kerogen-labs.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plug-ins of Qt (xcb, wayland) are not a library the programs link; Qt's
# translations make its standard dialogs speak Russian. Chromium's headless shell (or the browser
# itself) prints reports to PDF (the module's "Сохранить отчет" as .pdf, zelvat-report --pdf).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, chromium-headless-shell | chromium")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Debian ships programs stripped (their debugging symbols belong in a -dbgsym package).
set(CPACK_STRIP_FILES TRUE)

# The package's documents: the copyright, and the changelog, gzipped without a time stamp.
# A native package (the version has no Debian revision) keeps it as changelog.gz.
set(debian_doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^${CPACK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "src/host/debian/changelog: its first entry is not for version ${PROJECT_VERSION}")
endif()
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${debian_doc})
include(CPack)
