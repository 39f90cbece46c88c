# Every third-party library comes from the system (Debian packages installed by
# scripts/install-deps). Each facade under src/platform links only what it needs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)

if(SKORRIN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SKORRIN_BENCH)
  find_package(benchmark REQUIRED)
endif()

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
