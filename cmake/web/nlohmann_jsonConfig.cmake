# nlohmann/json for the web build: the Debian package's header, linked into the wasm prefix.
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${BULWARK_WEB_DEPS}/include)
endif()
set(nlohmann_json_VERSION 3.11.2)
