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
