# The page: the game built for the browser (the `web` preset, emscripten), on the same game libraries as the
# desktop executable, with its own runner (WebMain.cpp) and display (WebDisplay.cpp). It writes a folder
# that any static web server can serve, site/ in the build tree: index.html, bulwark.js, bulwark.wasm and
# bulwark.data (the content, packaged).

set(BULWARK_SITE_DIR ${CMAKE_BINARY_DIR}/site)

add_executable(bulwark
    WebMain.cpp WebDisplay.cpp FocusPause.cpp GameWorld.cpp DrawingQuality.cpp Registration.cpp CommandLine.cpp
    RunDriver.cpp Trace.cpp LevelOutcomes.cpp Autopilot.cpp SceneView.cpp FrameClock.cpp RunTotals.cpp)
target_compile_options(bulwark PRIVATE ${BULWARK_WARNINGS})
target_include_directories(bulwark PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(bulwark PRIVATE BULWARK_VERSION="${PROJECT_VERSION}")
target_link_libraries(bulwark PRIVATE
    bulwark_platform_core bulwark_platform_sdk bulwark_save bulwark_services bulwark_platform_content
    bulwark_events bulwark_flow bulwark_ui bulwark_tween bulwark_platform_input bulwark_platform_ui
    bulwark_platform_navigation bulwark_platform_physics bulwark_platform_animation bulwark_platform_splines
    bulwark_platform_audio bulwark_platform_render bulwark_platform_navgeometry bulwark_combat)

file(GLOB_RECURSE BULWARK_CONTENT_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set(BULWARK_PAGE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js)
set_target_properties(bulwark PROPERTIES
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${BULWARK_SITE_DIR}
    LINK_DEPENDS "${BULWARK_PAGE_SCRIPT};${BULWARK_CONTENT_FILES}")
target_link_options(bulwark PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS
    -lidbfs.js
    --pre-js ${BULWARK_PAGE_SCRIPT}
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/README.md")

# Our own page, beside the script it loads.
add_custom_command(TARGET bulwark POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html
            ${BULWARK_SITE_DIR}/index.html
    VERBATIM)
set_property(TARGET bulwark APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html)
