# Every dependency comes from Debian packages (see README).
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(box2d REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Bullet ships pkg-config data but no usable CMake package on Debian.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(bullet INTERFACE)
target_link_libraries(bullet INTERFACE PkgConfig::BULLET)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(sdl2 INTERFACE)
target_link_libraries(sdl2 INTERFACE PkgConfig::SDL2)

# Dear ImGui: the library from the package, its SDL2 backend built here from
# the source the package ships among its examples (the drawing is our own).
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_path(IMGUI_BACKENDS_DIR imgui_impl_sdl.h PATHS /usr/include/imgui/backends REQUIRED)
find_file(IMGUI_SDL_SRC imgui_impl_sdl.cpp
  PATHS /usr/share/doc/libimgui-dev/examples/backends /usr/share/imgui/backends
        /usr/share/doc/libimgui-dev/backends
  REQUIRED)
add_library(imgui_backend STATIC ${IMGUI_SDL_SRC})
target_include_directories(imgui_backend PUBLIC ${IMGUI_BACKENDS_DIR})
target_link_libraries(imgui_backend PUBLIC PkgConfig::IMGUI PkgConfig::SDL2 ${CMAKE_DL_LIBS})
target_compile_options(imgui_backend PRIVATE -w)

# cpp-httplib (tests and tools only): a compiled library whose defines change its ABI.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
