# SPDX-License-Identifier: LGPL-2.1-or-later
# Debian packages from the build folder (docs/packaging.md):
#     cd build && cpack -G DEB
# makes fieldmate_<version>_<arch>.deb (component runtime: programs, libraries, QML modules,
# data, translations, manual pages, desktop files) and fieldmate-dev_<version>_<arch>.deb
# (component devel: headers, the CMake package, the QML type descriptions). The packages
# install below /usr whatever prefix the build was configured with. The component
# standard-databases (the fixed data folder) is in neither: the runtime carries the same
# samples below its prefix.
#
# Included by the top-level CMakeLists.txt after every subfolder.

set(FIELDMATE_MAINTAINER "Fieldmate maintainers <maintainers@corvanta.example>"
    CACHE STRING "Maintainer named in the Debian packages")
set(FIELDMATE_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(FIELDMATE_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)

# --- The QML plugins find our libraries from their own folder.
if(FIELDMATE_RELATIVE_RUNPATH)
    file(RELATIVE_PATH _plugin_to_lib
        "${CMAKE_INSTALL_PREFIX}/${FIELDMATE_QML_INSTALL_DIR}/librariesqml/HxComponents"
        "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
    foreach(_plugin HxFieldmate hxcomponentsplugin)
        if(TARGET ${_plugin})
            set_target_properties(${_plugin} PROPERTIES INSTALL_RPATH "\$ORIGIN/${_plugin_to_lib}")
        endif()
    endforeach()
endif()

# --- Documentation of each package: copyright (machine-readable) and changelog, compressed
# the way Debian wants it (gzip -9n: no name, no time stamp, so the package is reproducible).
find_program(FIELDMATE_GZIP gzip)
string(TIMESTAMP _changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(FIELDMATE_CHANGELOG_DATE "${_changelog_date}" CACHE STRING
    "Date of the packages' changelog entry (RFC 5322); set it for a reproducible package")
configure_file(${FIELDMATE_PACKAGE_DIR}/changelog.in ${FIELDMATE_PACKAGE_BUILD_DIR}/changelog @ONLY)

set(_compressed)
set(_changelog_gz ${FIELDMATE_PACKAGE_BUILD_DIR}/changelog.gz)
add_custom_command(OUTPUT ${_changelog_gz}
    COMMAND ${FIELDMATE_GZIP} -9nc ${FIELDMATE_PACKAGE_BUILD_DIR}/changelog > ${_changelog_gz}
    DEPENDS ${FIELDMATE_PACKAGE_BUILD_DIR}/changelog
    COMMENT "Compressing the packages' changelog")
list(APPEND _compressed ${_changelog_gz})

# Manual pages: data/CMakeLists.txt writes them to <build>/share/man/man1/; installed
# compressed, as man(1) reads them.
set(_man_gz_dir ${FIELDMATE_PACKAGE_BUILD_DIR}/man1)
set(_man_gz)
set(_programs fieldmate-launcher fieldmate-inspect fieldmate-make-standard-databases)
if(TARGET fieldmate-print)
    list(APPEND _programs fieldmate-print)
endif()
foreach(_program IN LISTS _programs)
    set(_page ${CMAKE_BINARY_DIR}/share/man/man1/${_program}.1)
    if(EXISTS ${_page})
        set(_gz ${_man_gz_dir}/${_program}.1.gz)
        add_custom_command(OUTPUT ${_gz}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_man_gz_dir}
            COMMAND ${FIELDMATE_GZIP} -9nc ${_page} > ${_gz}
            DEPENDS ${_page}
            COMMENT "Compressing the manual page of ${_program}")
        list(APPEND _man_gz ${_gz})
    endif()
endforeach()
list(APPEND _compressed ${_man_gz})
add_custom_target(fieldmate_package_files ALL DEPENDS ${_compressed})
install(FILES ${_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

foreach(_component runtime devel)
    if(_component STREQUAL "runtime")
        set(_package fieldmate)
    else()
        set(_package fieldmate-dev)
    endif()
    install(FILES ${FIELDMATE_PACKAGE_DIR}/copyright ${_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_package} COMPONENT ${_component})
endforeach()

# --- CPack: one Debian package per component.
set(CPACK_PACKAGE_NAME fieldmate)
set(CPACK_PACKAGE_VENDOR "Corvanta")
set(CPACK_PACKAGE_CONTACT "${FIELDMATE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL runtime devel)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FIELDMATE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvanta.example/fieldmate")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME fieldmate)
set(CPACK_DEBIAN_DEVEL_PACKAGE_NAME fieldmate-dev)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_DEVEL_PACKAGE_SECTION libdevel)
# The libraries' dependencies, found by dpkg-shlibdeps; our own libraries are in the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# The shlibs control file (and the ldconfig trigger) for the public libraries.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${FIELDMATE_PACKAGE_DIR}/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What dpkg-shlibdeps cannot see: the QML modules the window imports, the Qt SQL drivers the
# data sources open, the Qt image plugin of the SVG icons, and the fonts it draws with.
set(FIELDMATE_RUNTIME_DEPENDS
    qml-module-qtquick2
    qml-module-qtquick-window2
    qml-module-qtquick-controls2
    qml-module-qtquick-templates2
    qml-module-qtquick-layouts
    qml-module-qt-labs-folderlistmodel
    libqt5sql5-sqlite
    libqt5sql5-odbc
    libqt5svg5
    fonts-material-design-icons-iconfont
    fonts-dejavu-core)
string(REPLACE ";" ", " CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${FIELDMATE_RUNTIME_DEPENDS}")
# ODBC data sources: the driver manager's tools and the drivers of the example sources.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "odbcinst, libsqliteodbc")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "odbc-postgresql")
# A host builds against the headers of exactly this runtime and of Qt 5.
set(CPACK_DEBIAN_DEVEL_PACKAGE_DEPENDS
    "fieldmate (= ${PROJECT_VERSION}), qtbase5-dev, qtdeclarative5-dev")
set(CPACK_DEBIAN_DEVEL_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "connects the items of a label to its data sources
Fieldmate is the connector window of a label-design suite: it shows the
data sources of a label (CSV files, spreadsheets, SQLite databases, ODBC
sources, the standard safety databases) and connects the label's text,
barcode and picture items to their fields.

This package holds the programs fieldmate-launcher, fieldmate-inspect,
fieldmate-print and fieldmate-make-standard-databases, the libraries and
QML modules they share, the translations and the desktop integration.")
set(CPACK_DEBIAN_DEVEL_DESCRIPTION
    "connects the items of a label to its data sources - development files
Fieldmate is the connector window of a label-design suite: it shows the
data sources of a label and connects the label's items to their fields.

This package holds what a host application needs to embed the connector:
the headers, the CMake package (find_package(Fieldmate 3.0)) and the type
descriptions of the QML modules for QML tools.")
include(CPack)
