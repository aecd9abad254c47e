# Shared helpers for the folders' CMakeLists.

set(BULWARK_WARNINGS -Wall -Wextra)

# bulwark_library(<target> SOURCES ... [DEPS ...])
# One library per source folder; its public include root is src/ so that
# includes read "platform/core/World.h".
function(bulwark_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE ${BULWARK_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# bulwark_test(<target> LABEL <folder> SOURCES ... [DEPS ...])
# A GoogleTest executable; every test case becomes its own CTest test (a fresh
# process each) labelled with its folder, so `ctest -L core` runs one folder.
function(bulwark_test target)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE ${BULWARK_WARNINGS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} bulwark_test_support GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${target}
        PROPERTIES LABELS ${ARG_LABEL}
        ENVIRONMENT "BULWARK_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 30)
endfunction()
