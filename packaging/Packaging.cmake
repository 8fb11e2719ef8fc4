# SPDX-License-Identifier: GPL-3.0-or-later
# Installation beyond the programs (manual pages, completion, documentation) and the Debian
# package: `cmake --build build --target package` makes velmor_<version>_<arch>.deb with CPack,
# its dependencies found by dpkg-shlibdeps.
include(GNUInstallDirs)

# Debian wants manual pages and the changelog (of a native package) compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(VELMOR_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(compressed "")
foreach(source docs/man/velmor.1 docs/man/velmor-cli.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${VELMOR_PACKAGING_OUT}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMOR_PACKAGING_OUT}
                     COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${VELMOR_PACKAGING_OUT}/${name}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed ${VELMOR_PACKAGING_OUT}/${name}.gz)
endforeach()
add_custom_target(velmor_packaging_files ALL DEPENDS ${compressed})

install(FILES ${VELMOR_PACKAGING_OUT}/velmor.1.gz ${VELMOR_PACKAGING_OUT}/velmor-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${VELMOR_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmor)
install(FILES packaging/velmor-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME velmor-cli)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VENDOR "The Velmor developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmor developers <velmor@velmor.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads these as plugins at run time, which dpkg-shlibdeps cannot see: the window system
# (xcb, wayland) and the SVG icon engine.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmor.example.org/")
# CPack puts the one blank of Debian's continuation lines in front of each line itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop editor for Harris matrices of excavations
Velmor edits the Harris matrices in which archaeologists record the
stratigraphic sequence of an excavation. Build a matrix by hand or import
list files, spreadsheet tables and graph files, let the program lay it out,
edit it with full undo, and save, print and export it as lists, reports,
DXF drawings, pictures, tables, graphs and self-contained web pages.
.
The package holds the desktop program velmor and the command-line tool
velmor-cli for batch work.")
include(CPack)
