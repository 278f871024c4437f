# Every outside library, found once, as an imported target named Varnok::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(CLIPPER REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(STB IMPORTED_TARGET stb)

add_library(Varnok::luajit ALIAS PkgConfig::LUAJIT)
add_library(Varnok::clipper ALIAS PkgConfig::CLIPPER)
add_library(Varnok::re2 INTERFACE IMPORTED)
target_link_libraries(Varnok::re2 INTERFACE PkgConfig::RE2 Threads::Threads)
add_library(Varnok::httplib ALIAS PkgConfig::HTTPLIB)
if(STB_FOUND)
  add_library(Varnok::stb ALIAS PkgConfig::STB)
endif()

# Recast/Detour ship no package files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(RECAST_LIBRARY Recast)
find_library(DETOUR_LIBRARY Detour)
if(NOT (RECAST_INCLUDE_DIR AND RECAST_LIBRARY AND DETOUR_LIBRARY))
  message(FATAL_ERROR "Recast/Detour not found: install librecast-dev (scripts/install-deps.sh)")
endif()
add_library(Varnok::recast INTERFACE IMPORTED)
target_include_directories(Varnok::recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(Varnok::recast INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY})

find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_mixer QUIET)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

# What each layer links, in one place.
add_library(varnok_deps_engine INTERFACE)
target_link_libraries(varnok_deps_engine INTERFACE nlohmann_json::nlohmann_json fmt::fmt ZLIB::ZLIB Threads::Threads CURL::libcurl
  OpenSSL::Crypto SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf PkgConfig::FRIBIDI Varnok::recast)
# We run our own main loop: SDL must not rename main.
target_compile_definitions(varnok_deps_engine INTERFACE SDL_MAIN_HANDLED)
add_library(varnok_deps_backend INTERFACE)
target_link_libraries(varnok_deps_backend INTERFACE OpenSSL::Crypto OpenSSL::SSL Varnok::re2)
