# The web build (emscripten, the `web` preset): where its libraries come from. Bullet and Recast/Detour are
# built for wasm by scripts/web-deps into build-web-deps/prefix, beside the header-only libraries; WebGL 2,
# OpenAL over Web Audio and the browser's file systems are emscripten's own.

set(BULWARK_WEB_DEPS ${PROJECT_SOURCE_DIR}/build-web-deps/prefix CACHE PATH
    "Bullet, Recast/Detour and the header-only libraries built or linked for wasm (scripts/web-deps)")
if(NOT EXISTS ${BULWARK_WEB_DEPS}/lib/libBulletDynamics.a OR NOT EXISTS ${BULWARK_WEB_DEPS}/lib/libDetour.a)
    message(FATAL_ERROR "no wasm builds of Bullet and Recast/Detour in ${BULWARK_WEB_DEPS}: run scripts/web-deps")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BULWARK_WEB_DEPS})
set(ENV{PKG_CONFIG_PATH} ${BULWARK_WEB_DEPS}/lib/pkgconfig)
include_directories(SYSTEM ${BULWARK_WEB_DEPS}/include ${PROJECT_SOURCE_DIR}/cmake/web/include)
set(nlohmann_json_DIR ${PROJECT_SOURCE_DIR}/cmake/web CACHE PATH "nlohmann/json for the web build" FORCE)

# Exceptions carry content and data errors to one error line, as on the desktop.
add_compile_options(-fexceptions)
# Routines are C++20 coroutines; emscripten's libc++ names them through <experimental/coroutine>
# (cmake/web/include/coroutine), which its clang accepts with a warning.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# clang (emscripten's compiler) warns of private fields that the page's code paths leave unused (the
# headless context's, the interface system's world); after -Wall -Wextra, which would switch it back on.
list(APPEND BULWARK_WARNINGS -Wno-unused-private-field)
add_link_options(-fexceptions)

# WebGL 2 is OpenGL ES 3.0; the drawing layer links it under the desktop's target name.
add_library(bulwark_webgl INTERFACE)
target_link_options(bulwark_webgl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::BULWARK_GLES ALIAS bulwark_webgl)
