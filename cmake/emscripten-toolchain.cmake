# Web build with Debian's emscripten (no downloads; its system libraries ship prebuilt).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Debian's packaging: the optimising linker needs acorn from the system node modules, and
# node 20 needs the experimental fetch switched off to run emitted JavaScript.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
set(APOGEE_WEB ON)

# Emscripten re-roots every find_file() into its sysroot, so host files the build copies into
# the game's assets (the UI font from fonts-dejavu-core) are looked up here by absolute path.
if(NOT APOGEE_FONT_SOURCE)
  foreach(dir /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu /usr/local/share/fonts)
    if(EXISTS ${dir}/DejaVuSans.ttf)
      set(APOGEE_FONT_SOURCE ${dir}/DejaVuSans.ttf CACHE FILEPATH "The UI font copied into the build's assets" FORCE)
      break()
    endif()
  endforeach()
endif()

# Emscripten's SDL2 is a port that downloads its source, which the frozen cache refuses: the web
# build has no SDL2, so the native window is never configured here.
set(CMAKE_DISABLE_FIND_PACKAGE_SDL2 ON)
