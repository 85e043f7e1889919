# Every dependency is a Debian package installed by scripts/install-deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(VM_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(VM_EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VM_GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(VM_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(VM_SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
if(VELMORA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VELMORA_BENCH)
  find_package(benchmark REQUIRED)
endif()

add_library(velmora_deps INTERFACE)
target_link_libraries(velmora_deps INTERFACE
  PNG::PNG ZLIB::ZLIB Freetype::Freetype nlohmann_json::nlohmann_json
  PkgConfig::VM_HARFBUZZ PkgConfig::VM_EGL PkgConfig::VM_GLES
  PkgConfig::VM_SDL2 PkgConfig::VM_SDL2_MIXER Threads::Threads ${CMAKE_DL_LIBS})
add_library(Velmora::Deps ALIAS velmora_deps)
