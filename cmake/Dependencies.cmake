# Every dependency comes from the system (Debian packages); nothing is downloaded.
find_package(nlohmann_json 3.10 REQUIRED)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(apogee_stb INTERFACE)
target_include_directories(apogee_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(APOGEE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(APOGEE_BENCH)
  find_package(benchmark REQUIRED)
endif()
