# The browser build (emcmake, from scripts/build-web): the same sources with emscripten, SDL and its
# libraries from QV_WEB_SDL (built by scripts/build-web from Debian's source packages), the time
# request through the browser's fetch, the assets and the font packed into quorvex.data.
set(QV_WEB_SDL "" CACHE PATH "Prefix of the SDL libraries built for the browser")
if(NOT EXISTS "${QV_WEB_SDL}/lib/libSDL2.a")
  message(FATAL_ERROR "QV_WEB_SDL (${QV_WEB_SDL}) holds no libSDL2.a: run scripts/build-web")
endif()
set(QV_TESTS OFF)
set(QV_BENCH OFF)
set(QV_ASSETS_DIR "/assets")

# The engine's routines hand over to one another by tail calls; the game throws and catches. The
# standard library's coroutines are still the experimental ones here, as the compiler reminds.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# nlohmann/json is header-only: Debian's copy, on an include path of its own so that no other
# header of the machine's /usr/include reaches the browser build.
file(COPY /usr/include/nlohmann DESTINATION "${CMAKE_BINARY_DIR}/json-include")
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/json-include")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# By path: a -l name or emscripten's own SDL2 config would ask for its downloaded ports.
add_library(qv_sdl_libraries INTERFACE)
target_include_directories(qv_sdl_libraries SYSTEM INTERFACE "${QV_WEB_SDL}/include/SDL2" "${QV_WEB_SDL}/include")
target_link_libraries(qv_sdl_libraries INTERFACE
  "${QV_WEB_SDL}/lib/libSDL2_mixer.a" "${QV_WEB_SDL}/lib/libSDL2_image.a" "${QV_WEB_SDL}/lib/libSDL2_ttf.a"
  "${QV_WEB_SDL}/lib/libfreetype.a" "${QV_WEB_SDL}/lib/libSDL2.a")
add_library(qv_http_library INTERFACE)
target_link_options(qv_http_library INTERFACE -sFETCH=1)

function(qv_web_program target)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  # SDL's sound starts its audio context on the first gesture through these two library functions;
  # the $ and brackets do not survive CMake's command line, so they go through a file.
  file(WRITE "${CMAKE_BINARY_DIR}/web-link-flags" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "@${CMAKE_BINARY_DIR}/web-link-flags"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXPORTED_RUNTIME_METHODS=[FS] -lidbfs.js
    "--pre-js=${CMAKE_SOURCE_DIR}/web/store.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${font}@${font}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/store.js")
  # The page around the game.
  foreach(page index.html page.js page.css)
    configure_file("${CMAKE_SOURCE_DIR}/web/${page}" "${CMAKE_BINARY_DIR}/${page}" COPYONLY)
  endforeach()
endfunction()
