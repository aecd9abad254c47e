# Runs the layering check on a fixture tree and passes only when the check refuses it with a message that
# matches EXPECTED (a regular expression naming the file, the line and the edge).
#
#   cmake -DFIXTURE=<folder with src/ and table.cmake> -DEXPECTED=<regex> -P ExpectRefusal.cmake

execute_process(
    COMMAND ${CMAKE_COMMAND} -DBULWARK_LAYERS_ROOT=${FIXTURE}/src -DBULWARK_LAYERS_TABLE=${FIXTURE}/table.cmake
            -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/LayeringCheck.cmake
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(result EQUAL 0)
    message(FATAL_ERROR "the layering check accepted ${FIXTURE}:\n${output}${errors}")
endif()
# CMake wraps long messages; the expected text is looked for with the wrapping undone.
string(REGEX REPLACE "\n +" " " errors "${errors}")
if(NOT errors MATCHES "${EXPECTED}")
    message(FATAL_ERROR "the layering check refused ${FIXTURE}, but without '${EXPECTED}':\n${errors}")
endif()
message(STATUS "refused as expected: ${CMAKE_MATCH_0}")
