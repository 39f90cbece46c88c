# Every third-party library comes from the system (Debian packages installed by
# scripts/install-deps). Each facade under src/platform links only what it needs.
# The browser build takes its own (cmake/WebDependencies.cmake).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# Web requests, XML and JSON readers (src/platform/net, src/platform/data).
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(pugixml REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# Audio: OpenAL Soft, seen only by src/platform/audio/OpenAlBackend.cpp.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

# The tests and benchmarks are built where their libraries are installed
# (scripts/install-deps test); playing needs neither.
if(SKORRIN_TESTS)
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found: the tests are not built")
    set(SKORRIN_TESTS OFF)
  endif()
endif()
if(SKORRIN_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: the benchmarks are not built")
    set(SKORRIN_BENCH OFF)
  endif()
endif()

# Interface text: fontconfig finds the fonts; stb_truetype (header only) rasterises them.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# --- physics and navigation ---------------------------------------------------
# Bullet through its pkg-config file (its CMake config is not relocatable on Debian).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Recast/Detour/DetourCrowd ship no CMake or pkg-config file: wrap them by hand.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  add_library(Recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(Recast::${lib} PROPERTIES
    IMPORTED_LOCATION ${RECAST_${lib}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()
# --- window and renderer (src/platform/render) ---------------------------------
# SDL2 for the window and context, libepoxy for GL entry points, stb for PNG files
# (Debian's libstb holds the compiled implementations).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_path(STB_INCLUDE_DIR stb/stb_image_write.h REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(skorrin_stb INTERFACE)
target_include_directories(skorrin_stb INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(skorrin_stb INTERFACE ${STB_LIBRARY})
# --- diagnostics (src/platform/diagnostics) -----------------------------------
# Crash traces with function names: backward-cpp reading the binary through libdw.
# Without them the trace falls back to the C library's own.
pkg_check_modules(LIBDW IMPORTED_TARGET libdw)
find_path(BACKWARD_INCLUDE_DIR backward.hpp)
