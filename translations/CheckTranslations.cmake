# SPDX-License-Identifier: LGPL-2.1-or-later
# cmake -DLUPDATE=... -DLUPDATE_OPTIONS=... -DLIST_FILE=... -DTS_FILES=a.ts;b.ts -DWORK_DIR=...
#       -P CheckTranslations.cmake
# Brings a copy of each .ts up to date with the sources and fails, naming them, on texts whose
# translation is unfinished or empty.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(_failed FALSE)
foreach(_ts IN LISTS TS_FILES)
    get_filename_component(_name ${_ts} NAME)
    set(_copy ${WORK_DIR}/${_name})
    configure_file(${_ts} ${_copy} COPYONLY)
    execute_process(COMMAND ${LUPDATE} ${LUPDATE_OPTIONS} @${LIST_FILE} -ts ${_copy}
        RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT _status EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${_name}:\n${_out}${_err}")
    endif()
    file(READ ${_copy} _text)
    # One <message> ... </message> at a time; texts of the sources are XML-escaped in the file.
    string(REGEX MATCHALL "<message[^>]*>([^<]|<[^/]|</[^m])*</message>" _messages "${_text}")
    set(_missing)
    foreach(_message IN LISTS _messages)
        if(_message MATCHES "type=\"unfinished\"" OR _message MATCHES "<translation>[ \t\n]*</translation>"
           OR _message MATCHES "<translation */>")
            string(REGEX MATCH "<source>([^<]*)</source>" _source "${_message}")
            list(APPEND _missing "    ${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(LENGTH _messages _count)
    list(LENGTH _missing _missing_count)
    if(_missing_count GREATER 0)
        string(REPLACE ";" "\n" _list "${_missing}")
        message(SEND_ERROR "${_name}: ${_missing_count} of ${_count} texts have no finished "
                           "translation (translate them in translations/${_name}; "
                           "cmake --build <build> --target update-translations adds them):\n${_list}")
        set(_failed TRUE)
    else()
        message(STATUS "${_name}: all ${_count} texts translated")
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "unfinished translations")
endif()
