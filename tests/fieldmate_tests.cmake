# SPDX-License-Identifier: LGPL-2.1-or-later
# fieldmate_add_test(NAME tst_x SOURCES a.cpp LIBS lib1 lib2 [LABELS l])
# One Qt Test executable per unit; it runs offscreen with a private runtime folder and
# finds the build's QML modules.
function(fieldmate_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    # While a test is being written its source may not exist yet; a CI build insists.
    foreach(_source IN LISTS T_SOURCES)
        if(NOT IS_ABSOLUTE ${_source})
            set(_source ${CMAKE_CURRENT_SOURCE_DIR}/${_source})
        endif()
        if(NOT EXISTS ${_source})
            if(DEFINED ENV{CI})
                message(FATAL_ERROR "${T_NAME}: missing source ${_source}")
            endif()
            message(WARNING "${T_NAME} skipped: missing source ${_source}")
            return()
        endif()
    endforeach()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE fieldmate_compile_options Qt5::Test ${T_LIBS})
    target_compile_definitions(${T_NAME} PRIVATE
        FIELDMATE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        FIELDMATE_BUILD_DIR="${CMAKE_BINARY_DIR}"
        FIELDMATE_QML_DIR="${FIELDMATE_QML_BUILD_DIR}")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    fieldmate_test_environment(${T_NAME})
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

function(fieldmate_test_environment test)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QML2_IMPORT_PATH=${FIELDMATE_QML_BUILD_DIR};FIELDMATE_ANALYTICS_FILE=off;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")
    # A sanitizer build leaves Qt's own never-freed memory out of the leak reports.
    if(FIELDMATE_SANITIZE)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
    endif()
endfunction()
