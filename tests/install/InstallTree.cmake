# Installs the build into a fresh prefix and checks what a desktop and a player find there: the
# program, its assets, the menu entry, the icon and the software-centre description, all valid, and
# a program that plays from the installed assets.
# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -P InstallTree.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(desktop ${PREFIX}/share/applications/${APP_ID}.desktop)
set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
foreach(file
    bin/quorvex
    share/quorvex/config.json
    share/quorvex/scenes/build.json
    share/quorvex/sprites/ship.svg
    share/quorvex/audio/clips.json
    share/applications/${APP_ID}.desktop
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/metainfo/${APP_ID}.metainfo.xml)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
run("desktop-file-validate" ${DESKTOP_FILE_VALIDATE} ${desktop})
run("appstreamcli validate" ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo})

# The installed program checks and plays the installed assets, not the source tree's.
run("--check-content" ${PREFIX}/bin/quorvex --check-content)
if(NOT output MATCHES "checking ${PREFIX}/share/quorvex\n" OR NOT output MATCHES "content ok")
  message(FATAL_ERROR "the installed program did not check its installed assets:\n${output}")
endif()
set(ENV{QUORVEX_DATA_DIR} ${PREFIX}/data)
run("a headless level" ${PREFIX}/bin/quorvex --headless --scene Level1 --seconds 2)
