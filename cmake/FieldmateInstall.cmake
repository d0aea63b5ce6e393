# SPDX-License-Identifier: LGPL-2.1-or-later
# Where an installed copy finds its own files, whatever prefix it was installed to.
#
# Included by the top-level CMakeLists.txt after GNUInstallDirs and before the subfolders.
# It decides the run path of installed programs and libraries and writes the header
# suite/qmlutils/fieldmate_installdirs.h (build tree only, never installed), which tells the
# libraries where the QML modules and the data lie relative to the programs' folder. Every
# folder is relative to the prefix, so `cmake --install <build> --prefix <other>` gives a copy
# that runs where it was put (see docs/packaging.md).

# The folders the dynamic linker searches anyway: the compilers' implicit link folders plus,
# on Debian, the multiarch folders (/usr/lib/x86_64-linux-gnu), which CMake lists for neither.
set(FIELDMATE_SYSTEM_LIBRARY_DIRS
    ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES}
    ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES}
    ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES}
    /lib /usr/lib /lib64 /usr/lib64)
if(CMAKE_LIBRARY_ARCHITECTURE)
    list(APPEND FIELDMATE_SYSTEM_LIBRARY_DIRS
        /lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(_system_dirs)
foreach(_dir IN LISTS FIELDMATE_SYSTEM_LIBRARY_DIRS)
    get_filename_component(_dir "${_dir}" REALPATH)
    list(APPEND _system_dirs "${_dir}")
endforeach()
list(REMOVE_DUPLICATES _system_dirs)
get_filename_component(_libdir "${CMAKE_INSTALL_FULL_LIBDIR}" REALPATH)

# Our libraries lie in LIBDIR; programs in BINDIR, the QML plugins in <QML folder>/librariesqml/<module>.
# A system library folder needs no run path (and must have none: a package may not carry
# one). Anywhere else the run path is relative to the file itself ($ORIGIN), so the copy
# still finds its libraries after `--prefix` moved it or DESTDIR staged it.
list(FIND _system_dirs "${_libdir}" _system_libdir)
if(_system_libdir EQUAL -1)
    file(RELATIVE_PATH _bin_to_lib "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
        "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
    if(_bin_to_lib STREQUAL "")
        set(_bin_to_lib ".")
    endif()
    # Programs: $ORIGIN/../lib. Our libraries, beside each other, take $ORIGIN
    # (fieldmate_library), the QML plugins the way up from their module folder
    # (cmake/FieldmatePackaging.cmake).
    set(CMAKE_INSTALL_RPATH "\$ORIGIN/${_bin_to_lib}")
    set(FIELDMATE_RELATIVE_RUNPATH ON)
else()
    set(CMAKE_INSTALL_RPATH "")
    set(FIELDMATE_RELATIVE_RUNPATH OFF)
endif()
# Libraries of other packages found outside the system folders are not added behind our back.
set(CMAKE_INSTALL_RPATH_USE_LINK_PATH OFF)

# Relative folders from the programs' folder, for the header below.
file(RELATIVE_PATH FIELDMATE_BIN_TO_QML "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
    "${CMAKE_INSTALL_PREFIX}/${FIELDMATE_QML_INSTALL_DIR}")
file(RELATIVE_PATH FIELDMATE_BIN_TO_DATA "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
    "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/fieldmate")
configure_file(${CMAKE_CURRENT_LIST_DIR}/fieldmate_installdirs.h.in
    ${FIELDMATE_GENERATED_INCLUDE_DIR}/suite/qmlutils/fieldmate_installdirs.h @ONLY)
