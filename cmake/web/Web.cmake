# The browser build (Emscripten): libraries from the prefix scripts/web fills, the compatibility
# headers of cmake/web, exceptions on, and the settings of the page's module.
set(VT_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where scripts/web installs the libraries")
list(APPEND CMAKE_FIND_ROOT_PATH "${VT_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${VT_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${VT_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(Boost_NO_BOOST_CMAKE ON)
set(BOOST_INCLUDEDIR "${VT_WEB_PREFIX}/include")
# clang 14 warns that it will drop std::experimental's coroutines; this build has no others.
# Exceptions are WebAssembly's own (a throw costs, a call does not: the JavaScript form sends every
# call that may unwind through a JavaScript trampoline), and the code may use 128-bit vectors.
add_compile_options(-fwasm-exceptions -msimd128 -Wno-deprecated-experimental-coroutine
                    "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/compat.h"
                    "SHELL:-isystem ${CMAKE_SOURCE_DIR}/cmake/web/include")
add_link_options(-fwasm-exceptions)
# A module whose functions keep their names, for the browser's profiler (scripts/web --profiling).
option(VT_WEB_PROFILING "Keep function names in the module for profiling" OFF)
if(VT_WEB_PROFILING)
  add_link_options(--profiling-funcs)
endif()
# SDL2 is built static only: its usual target name stands for that library everywhere. (Emscripten's
# own cache has an SDL2 package that downloads a port: ours is named outright.)
set(SDL2_DIR "${VT_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "SDL2 of the web prefix" FORCE)
find_package(SDL2 REQUIRED GLOBAL CONFIG NO_DEFAULT_PATH PATHS "${VT_WEB_PREFIX}/lib/cmake/SDL2")
if(TARGET SDL2::SDL2-static AND NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
