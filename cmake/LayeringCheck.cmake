# The include check of the layering table (cmake/Layering.cmake).
#
#   bulwark_check_layering(<source root> <table entries>...)
#
# reads every #include "..." line of the .h and .cpp files under <source root> and stops with FATAL_ERROR,
# naming each offending file and line and the edge, when
#   - a file includes a header of another folder that its entry does not list;
#   - a file includes a private header of another folder (a path with an internal/ folder: those headers
#     sit in private include folders, reachable by their own library only);
#   - a file or an included header lies in a folder that has no entry.
# An include without a folder ("Foo.h") is the folder's own or a private one, and always allowed.
#
# The top-level CMakeLists runs it at configuration on src/ with the real table; the tests run it in script
# mode on the tree and on small fixture trees:
#
#   cmake -DBULWARK_LAYERS_ROOT=<dir> [-DBULWARK_LAYERS_TABLE=<file setting BULWARK_LAYERS>] -P LayeringCheck.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)  # the policies of the project, for the functions below
endif()

# The longest folder of `folders` that `path` (a relative folder) lies in, or "" when none.
function(_bulwark_layer_of path folders out)
    set(best "")
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}" length)
        string(LENGTH "${best}" best_length)
        if(length GREATER best_length AND (path STREQUAL folder OR path MATCHES "^${folder}/"))
            set(best "${folder}")
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The line number of the first line of `file` that reads `line`.
function(_bulwark_line_number file line out)
    file(READ "${file}" content)
    string(FIND "${content}" "${line}" at)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX REPLACE "[^\n]" "" newlines "${before}")
    string(LENGTH "${newlines}" count)
    math(EXPR number "${count} + 1")
    set(${out} ${number} PARENT_SCOPE)
endfunction()

function(bulwark_check_layering root)
    # The table: folder -> allowed folders, kept as BULWARK_ALLOWED_<index> beside the list of folders.
    set(folders "")
    foreach(entry IN LISTS ARGN)
        string(REGEX REPLACE "[ \t\r\n]+" " " entry "${entry}")
        if(NOT entry MATCHES "^ *([^: ]+) *:(.*)$")
            message(FATAL_ERROR "layering table: '${entry}' is not 'folder: folders it may include'")
        endif()
        set(folder "${CMAKE_MATCH_1}")
        string(STRIP "${CMAKE_MATCH_2}" uses)
        separate_arguments(uses UNIX_COMMAND "${uses}")
        if(folder IN_LIST folders)
            message(FATAL_ERROR "layering table: '${folder}' has two entries")
        endif()
        list(LENGTH folders index)
        list(APPEND folders "${folder}")
        set(allowed_${index} ${uses})
    endforeach()
    foreach(index RANGE 0 100000)
        if(NOT DEFINED allowed_${index})
            break()
        endif()
        foreach(used IN LISTS allowed_${index})
            if(NOT used IN_LIST folders)
                list(GET folders ${index} folder)
                message(FATAL_ERROR "layering table: '${folder}' may include '${used}', which has no entry")
            endif()
        endforeach()
    endforeach()

    set(problems "")
    file(GLOB_RECURSE sources RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
    list(SORT sources)
    foreach(source IN LISTS sources)
        get_filename_component(source_dir "${source}" DIRECTORY)
        _bulwark_layer_of("${source_dir}" "${folders}" own)
        if(own STREQUAL "")
            list(APPEND problems "${root}/${source}: its folder has no entry in the layering table")
            continue()
        endif()
        list(FIND folders "${own}" own_index)
        file(STRINGS "${root}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
            get_filename_component(header_dir "${header}" DIRECTORY)
            if(header_dir STREQUAL "")
                continue()  # the folder's own header, or one of its private include folder
            endif()
            _bulwark_layer_of("${header_dir}" "${folders}" used)
            set(problem "")
            if(used STREQUAL "")
                if(EXISTS "${root}/${header}")
                    set(problem "includes \"${header}\", whose folder has no entry in the layering table")
                endif()
            elseif(NOT used STREQUAL own AND header MATCHES "(^|/)internal/")
                set(problem "includes \"${header}\", a private header of ${used}")
            elseif(NOT used STREQUAL own AND NOT used IN_LIST allowed_${own_index})
                string(JOIN " " listed ${allowed_${own_index}})
                if(listed STREQUAL "")
                    set(listed "nothing")
                endif()
                string(CONCAT problem "includes \"${header}\": ${own} -> ${used} is not in the layering "
                                      "table (${own} may include ${listed})")
            endif()
            if(NOT problem STREQUAL "")
                _bulwark_line_number("${root}/${source}" "${line}" number)
                list(APPEND problems "${root}/${source}:${number}: ${problem}")
            endif()
        endforeach()
    endforeach()

    if(problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "include edges outside the layering table:\n  ${text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT BULWARK_LAYERS_ROOT)
        message(FATAL_ERROR "usage: cmake -DBULWARK_LAYERS_ROOT=<dir> [-DBULWARK_LAYERS_TABLE=<file>] -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    if(NOT BULWARK_LAYERS_TABLE)
        set(BULWARK_LAYERS_TABLE "${CMAKE_CURRENT_LIST_DIR}/Layering.cmake")
    endif()
    include("${BULWARK_LAYERS_TABLE}")
    bulwark_check_layering("${BULWARK_LAYERS_ROOT}" ${BULWARK_LAYERS})
    message(STATUS "include edges of ${BULWARK_LAYERS_ROOT} are all in the layering table")
endif()
