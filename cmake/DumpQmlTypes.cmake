# SPDX-License-Identifier: LGPL-2.1-or-later
# cmake -DQMLPLUGINDUMP=... -DMODULE=uri -DVERSION=1.0 -DIMPORT_DIR=... -DDEPENDENCIES=file
#       -DOUTPUT=plugins.qmltypes -P DumpQmlTypes.cmake
# Writes the type information of one of our QML modules, as tools (qmllint, Qt Creator) read
# it. qmlplugindump loads the module the way an engine does, without a display; the
# dependency list is given so that it does not try every style of Qt Quick Controls.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{QT_QUICK_BACKEND} software)
# The module's plugins may be built with the sanitizers, qmlplugindump is not.
set(ENV{ASAN_OPTIONS} "verify_asan_link_order=0:detect_leaks=0")
if(NOT DEFINED ENV{XDG_RUNTIME_DIR})
    string(RANDOM LENGTH 12 _suffix)
    set(_runtime "${CMAKE_CURRENT_BINARY_DIR}/qmltypes-runtime-${_suffix}")
    file(MAKE_DIRECTORY "${_runtime}")
    file(CHMOD "${_runtime}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(ENV{XDG_RUNTIME_DIR} "${_runtime}")
endif()
execute_process(
    COMMAND ${QMLPLUGINDUMP} -nonrelocatable -dependencies ${DEPENDENCIES}
            ${MODULE} ${VERSION} ${IMPORT_DIR}
    OUTPUT_VARIABLE _types
    ERROR_VARIABLE _messages
    RESULT_VARIABLE _status)
if(_runtime)
    file(REMOVE_RECURSE "${_runtime}")
endif()
if(NOT _status EQUAL 0 OR NOT _types MATCHES "Module {")
    message(FATAL_ERROR "qmlplugindump could not describe ${MODULE} ${VERSION} "
                        "(status ${_status}):\n${_messages}")
endif()
# The command line names the build folder; the file itself must not depend on it.
string(REPLACE "${IMPORT_DIR}" "<import folder>" _types "${_types}")
file(WRITE "${OUTPUT}.new" "${_types}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
file(REMOVE "${OUTPUT}.new")
