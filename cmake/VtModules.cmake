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
    # g++ 12 reports std::string copies as overlapping at -O2 (a false positive of its own).
    target_compile_options(${target} PRIVATE -Wno-restrict)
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

# Called once after every module and tests/support exist.
function(vt_finish_tests)
  if(NOT VT_TESTS)
    return()
  endif()
  get_property(entries GLOBAL PROPERTY VT_TEST_MODULES)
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
    add_executable(vt_${name}_tests ${tests})
    target_link_libraries(vt_${name}_tests PRIVATE vt_${name} vt_testsupport ${extra}
                          GTest::gtest GTest::gmock GTest::gtest_main)
    vt_link_all_modules(vt_${name}_tests)
    vt_warnings(vt_${name}_tests)
    get_property(wrapper GLOBAL PROPERTY VT_TEST_WRAPPER_${name})
    if(wrapper)
      set_target_properties(vt_${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR "${wrapper}")
    endif()
    gtest_discover_tests(vt_${name}_tests DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "VT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()
