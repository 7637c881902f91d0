# Web build with Debian's emscripten (no downloads; its system libraries ship prebuilt).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Debian's packaging: the optimising linker needs acorn from the system node modules, and
# node 20 needs the experimental fetch switched off to run emitted JavaScript.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
set(APOGEE_WEB ON)
