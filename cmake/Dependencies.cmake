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

# Interface text: fontconfig finds the fonts; stb_truetype (header only) rasterises them.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
