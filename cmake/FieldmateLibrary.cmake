# SPDX-License-Identifier: LGPL-2.1-or-later
# fieldmate_library(<target>)
# Makes a shared library of ours part of the installed SDK: versioned file names
# (libX.so.<major> -> libX.so.<version>), include folders for the build and for an installed
# copy, every header of the library's folder installed below include/fieldmate/ with the same
# relative path (so "suite/canvas/hxcanvasmodel.h" reads the same in a host), and the target in
# the export set FieldmateTargets as Fieldmate::<target> (Fieldmate::Fieldmate for the
# controller). Inside the build the same name works through an alias. Every shared library
# another exported library links PUBLIC must be made with this function too, or the export
# set is incomplete and CMake refuses to generate.
function(fieldmate_library target)
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${target})
    # Installed outside the system folders, it finds the libraries beside it.
    if(FIELDMATE_RELATIVE_RUNPATH)
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN")
    endif()
    add_library(Fieldmate::${target} ALIAS ${target})
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<BUILD_INTERFACE:${FIELDMATE_GENERATED_INCLUDE_DIR}>
        $<INSTALL_INTERFACE:${FIELDMATE_INSTALL_INCLUDEDIR}>)

    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    # Files come and go while several people work: the glob is re-run when they do.
    file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    install(FILES ${_headers} DESTINATION ${FIELDMATE_INSTALL_INCLUDEDIR}/${_folder}
        COMPONENT devel)
    install(TARGETS ${target} EXPORT FieldmateTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT devel
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT devel
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endfunction()

find_program(FIELDMATE_QMLPLUGINDUMP qmlplugindump
    HINTS ${Qt5_DIR}/../../../qt5/bin /usr/lib/qt5/bin)

# fieldmate_qml_typeinfo(<target> <uri> <build module folder> <install folder> <depends...>)
# After <target> and everything in <depends> are built, writes plugins.qmltypes into the
# module's build folder (the qmldir names it with "typeinfo plugins.qmltypes") and installs it.
function(fieldmate_qml_typeinfo target uri module_dir install_dir)
    if(NOT FIELDMATE_QMLPLUGINDUMP)
        message(WARNING "qmlplugindump not found: ${uri} is built without plugins.qmltypes")
        return()
    endif()
    set(_output ${module_dir}/plugins.qmltypes)
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND}
                -DQMLPLUGINDUMP=${FIELDMATE_QMLPLUGINDUMP} -DMODULE=${uri} -DVERSION=1.0
                -DIMPORT_DIR=${FIELDMATE_QML_BUILD_DIR}
                -DDEPENDENCIES=${PROJECT_SOURCE_DIR}/cmake/qmltypes-dependencies.json
                -DOUTPUT=${_output}
                -P ${PROJECT_SOURCE_DIR}/cmake/DumpQmlTypes.cmake
        DEPENDS ${target} ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/DumpQmlTypes.cmake
        COMMENT "Describing the types of ${uri} for QML tools"
        VERBATIM)
    add_custom_target(${target}_qmltypes ALL DEPENDS ${_output})
    # For QML tools (qmllint, editors): part of the development files.
    install(FILES ${_output} DESTINATION ${install_dir} COMPONENT devel)
endfunction()
