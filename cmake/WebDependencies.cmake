# The browser build (Emscripten): the libraries scripts/web built from Debian's
# source packages into one prefix, SKORRIN_WEB_DEPS. They take the names of the
# desktop's targets, so the engine's CMake is the same on both; the desktop-only
# ones (curl, fontconfig, epoxy) have browser stand-ins under src/platform/web.
set(SKORRIN_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web sets it)")
if(NOT SKORRIN_WEB_DEPS OR NOT EXISTS "${SKORRIN_WEB_DEPS}/lib")
  message(FATAL_ERROR "SKORRIN_WEB_DEPS must name the browser libraries' prefix: build with scripts/web")
endif()
set(web_lib "${SKORRIN_WEB_DEPS}/lib")
set(web_include "${SKORRIN_WEB_DEPS}/include")

function(skorrin_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
  endif()
  if(arg_LIBS OR arg_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS};${arg_OPTIONS}")
  endif()
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
skorrin_web_target(PkgConfig::SQLITE3 INCLUDES "${web_include}" LIBS "${web_lib}/libsqlite3.a")
skorrin_web_target(pugixml::pugixml INCLUDES "${web_include}" LIBS "${web_lib}/libpugixml.a")
skorrin_web_target(nlohmann_json::nlohmann_json INCLUDES "${web_include}")
skorrin_web_target(PkgConfig::OPENAL OPTIONS "-lopenal")
skorrin_web_target(PkgConfig::BULLET INCLUDES "${web_include}/bullet"
  LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
foreach(lib Recast Detour DetourCrowd)
  skorrin_web_target(Recast::${lib} INCLUDES "${web_include}/recastnavigation" LIBS "${web_lib}/lib${lib}.a")
endforeach()
# SDL2 as an ordinary (not system) include: it must come before the sysroot's
# old SDL headers, which Emscripten puts on the system path itself.
add_library(skorrin_web_sdl2 INTERFACE)
target_include_directories(skorrin_web_sdl2 INTERFACE "${web_include}/SDL2")
target_link_libraries(skorrin_web_sdl2 INTERFACE "${web_lib}/libSDL2.a")
add_library(PkgConfig::SDL2 ALIAS skorrin_web_sdl2)
# GL through WebGL 2: the GLES 3 headers behind the epoxy name the renderer includes.
skorrin_web_target(PkgConfig::EPOXY INCLUDES "${PROJECT_SOURCE_DIR}/src/platform/web/include"
  OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
skorrin_web_target(PkgConfig::CURL)
skorrin_web_target(PkgConfig::FONTCONFIG)
add_library(skorrin_stb INTERFACE)
target_include_directories(skorrin_stb INTERFACE "${web_include}")
# libc++ 13 keeps the coroutine types under std::experimental, which clang 14
# still accepts with a deprecation note on every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)
