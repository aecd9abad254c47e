# Builds content_fuzz until fuzz/CMakeLists.txt (bulwark_add_fuzzer) is on this branch. Configure a clang
# tree with:
#   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#     -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer" \
#     -DBULWARK_BUILD_TESTS=OFF -DBULWARK_BUILD_BENCH=OFF \
#     -DCMAKE_PROJECT_INCLUDE=$PWD/fuzz/content/local-build.cmake
#   cmake --build build-fuzz --target content_fuzz -j 6
add_executable(content_fuzz ${CMAKE_CURRENT_LIST_DIR}/ContentFuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/ContentFuzzInput.cpp)
target_include_directories(content_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(content_fuzz PRIVATE bulwark_app)
target_link_options(content_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
# Included right after project(), before the top level sets the language standard.
set_target_properties(content_fuzz PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
