# Helpers for the project's modules.
#
#   vt_module(<name> [DEPS vt_x ...] [LIBS lib ...] [LINKED_BY_NAME] [TEST_WRAPPER cmd ...])
#
# builds every .cpp of the calling folder (and its subfolders) into the static library vt_<name>, with src/ as the
# include root. Tests in the mirrored folder under tests/ (src/engine/core -> tests/engine/core)
# become the executable vt_<name>_tests, registered with CTest once every module is known.
# LINKED_BY_NAME keeps the module out of every test and the executable (they link it by name);
# TEST_WRAPPER is a command its tests run under (a display server, say).

function(vt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                         -Wold-style-cast -Wcast-align -Woverloaded-virtual
                         -Wimplicit-fallthrough)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12's optimiser reports std::string copies inlined from libstdc++ as overlapping, out of
    # bounds, overflowing or overread: one false positive of its own under four names, in files
    # of every layer (more of them with the precompiled header). It only fires when optimising, so
    # it is silenced there and the debug and sanitizer builds keep the checks.
    set(optimised "$<NOT:$<CONFIG:Debug>>")
    target_compile_options(${target} PRIVATE "$<${optimised}:-Wno-restrict>" "$<${optimised}:-Wno-array-bounds>"
                           "$<${optimised}:-Wno-stringop-overflow>" "$<${optimised}:-Wno-stringop-overread>")
  endif()
  if(VT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(VT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The heavy library headers (JSON, fmt, glm, Boost.Describe; GoogleTest for the tests) are compiled
# once into a precompiled header that every module and test reuses. Sources still include what
# they use; the header only saves parsing it again. (Bullet stays out: its headers define inline
# virtual classes whose tables would need the Bullet libraries in every executable.) It pays on a
# clean build (CI turns it on); an incremental build with the compiler cache gains little from it.
option(VT_PCH "Precompile the heavy library headers (clean builds: CI)" OFF)

function(vt_pch_target name)
  cmake_parse_arguments(P "" "" "LIBS;HEADERS" ${ARGN})
  file(WRITE ${CMAKE_BINARY_DIR}/${name}.cpp "// the precompiled header's own translation unit\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PUBLIC ${P_LIBS})
  vt_warnings(${name})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# Called once from the top-level list after the libraries are found.
function(vt_make_pch)
  if(NOT VT_PCH)
    return()
  endif()
  find_package(nlohmann_json REQUIRED)
  find_package(Boost 1.81 REQUIRED)
  set(libs fmt::fmt glm::glm nlohmann_json::nlohmann_json Boost::headers)
  set(headers <algorithm> <functional> <memory> <string> <string_view> <unordered_map> <vector>
              <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>
              <boost/describe.hpp> <boost/mp11.hpp>)
  vt_pch_target(vt_pch LIBS ${libs} HEADERS ${headers})
  if(VT_TESTS)
    vt_pch_target(vt_test_pch LIBS ${libs} GTest::gtest GTest::gmock
                  HEADERS ${headers} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endfunction()

function(vt_use_pch target)
  if(VT_PCH)
    target_precompile_headers(${target} REUSE_FROM vt_pch)
  endif()
endfunction()

function(vt_use_test_pch target)
  if(VT_PCH)
    target_precompile_headers(${target} REUSE_FROM vt_test_pch)
  endif()
endfunction()

set_property(GLOBAL PROPERTY VT_TEST_MODULES "")
set_property(GLOBAL PROPERTY VT_ALL_MODULES "")

function(vt_module name)
  cmake_parse_arguments(M "LINKED_BY_NAME" "" "DEPS;LIBS;TEST_LIBS;TEST_WRAPPER" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "module ${name} has no sources yet; left out")
    return()
  endif()
  add_library(vt_${name} STATIC ${sources})
  target_include_directories(vt_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vt_${name} PUBLIC ${M_DEPS} ${M_LIBS})
  vt_warnings(vt_${name})
  vt_use_pch(vt_${name})
  if(NOT M_LINKED_BY_NAME)
    set_property(GLOBAL APPEND PROPERTY VT_ALL_MODULES vt_${name})
  endif()
  if(M_TEST_WRAPPER)
    set_property(GLOBAL PROPERTY VT_TEST_WRAPPER_${name} "${M_TEST_WRAPPER}")
  endif()

  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(test_dir ${CMAKE_SOURCE_DIR}/tests/${rel})
  if(VT_TESTS AND EXISTS ${test_dir})
    string(REPLACE ";" "," test_libs "${M_TEST_LIBS}")
    set_property(GLOBAL APPEND PROPERTY VT_TEST_MODULES "${name}|${test_dir}|${test_libs}")
  endif()
endfunction()

# Links every module into an executable with all of its objects. Components register themselves
# from static initialisers in their own source files; linking the static libraries alone would drop
# the files that nothing else refers to, and with them their registrations.
function(vt_link_all_modules target)
  get_property(all_modules GLOBAL PROPERTY VT_ALL_MODULES)
  foreach(m ${all_modules})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${m}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${all_modules})
endfunction()

# Called once after every module and tests/support exist. Each module's tests compile once into
# an object library; they are linked into one executable per layer (vt_engine_tests,
# vt_kits_tests, vt_game_tests), the executables CTest runs: three links of every module instead of
# one per module (a module whose tests need a wrapper keeps its own). `vt_<name>_tests` stays a target of its own for iterating on one module: it
# builds the layer's executable, the one CTest runs, so `ctest -R` sees the fresh build.
function(vt_finish_tests)
  if(NOT VT_TESTS)
    return()
  endif()
  get_property(entries GLOBAL PROPERTY VT_TEST_MODULES)
  set(layers "")
  foreach(entry ${entries})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 dir)
    list(LENGTH parts n)
    set(extra "")
    if(n GREATER 2)
      list(SUBLIST parts 2 -1 extra)
      string(REPLACE "," ";" extra "${extra}")
    endif()
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER tests EXCLUDE REGEX "/fuzz_[^/]*\\.cpp$")
    if(NOT tests)
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
    if(rel MATCHES "^engine/")
      set(layer engine)
    elseif(rel MATCHES "^game/")
      set(layer game)
    else()
      set(layer kits)
    endif()
    add_library(vt_${name}_testobjs OBJECT ${tests})
    target_link_libraries(vt_${name}_testobjs PUBLIC vt_${name} vt_testsupport ${extra} GTest::gtest GTest::gmock)
    vt_warnings(vt_${name}_testobjs)
    vt_use_test_pch(vt_${name}_testobjs)
    # Tests that must run under a wrapper (a display server) keep an executable of their own.
    get_property(wrapper GLOBAL PROPERTY VT_TEST_WRAPPER_${name})
    if(wrapper)
      add_executable(vt_${name}_tests)
      target_link_libraries(vt_${name}_tests PRIVATE vt_${name}_testobjs ${extra} GTest::gtest_main)
      vt_link_all_modules(vt_${name}_tests)
      set_target_properties(vt_${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR "${wrapper}")
      gtest_discover_tests(vt_${name}_tests DISCOVERY_MODE PRE_TEST
                           PROPERTIES ENVIRONMENT "VT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
      continue()
    endif()
    if(NOT layer IN_LIST layers)
      list(APPEND layers ${layer})
      add_executable(vt_${layer}_tests)
      target_link_libraries(vt_${layer}_tests PRIVATE vt_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
      vt_link_all_modules(vt_${layer}_tests)
      gtest_discover_tests(vt_${layer}_tests DISCOVERY_MODE PRE_TEST
                           PROPERTIES ENVIRONMENT "VT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endif()
    # An object library linked directly puts its objects into the executable.
    target_link_libraries(vt_${layer}_tests PRIVATE vt_${name}_testobjs ${extra})
    add_custom_target(vt_${name}_tests DEPENDS vt_${layer}_tests)
  endforeach()
endfunction()
