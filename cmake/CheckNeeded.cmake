# Fails when one of BINARIES names one of FORBIDDEN (library name prefixes such as libGLESv2) among the
# shared libraries it needs at run time (its NEEDED entries, as readelf shows them). Both lists are
# separated by commas, which pass through a test's command line unharmed.
#
#   cmake -DBINARIES=<a,b> -DFORBIDDEN=<libX,libY> -P CheckNeeded.cmake

string(REPLACE "," ";" BINARIES "${BINARIES}")
string(REPLACE "," ";" FORBIDDEN "${FORBIDDEN}")

find_program(READELF readelf REQUIRED)
foreach(binary IN LISTS BINARIES)
    execute_process(COMMAND ${READELF} -d ${binary} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "readelf could not read ${binary}")
    endif()
    string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" entries "${dynamic}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
        foreach(forbidden IN LISTS FORBIDDEN)
            if(library MATCHES "^${forbidden}[.]")
                message(FATAL_ERROR "${binary} needs ${library}")
            endif()
        endforeach()
    endforeach()
    list(LENGTH entries count)
    message(STATUS "${binary}: ${count} shared libraries, none of ${FORBIDDEN}")
endforeach()
