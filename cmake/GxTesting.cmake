# One GoogleTest binary per suite; every test case becomes a ctest entry carrying the label,
# so trees can pick what they run: the thread-sanitizer tree runs only "threaded".
include(GoogleTest)

# Test code is compiled without optimisation (the code under test keeps the tree's own flags),
# and every suite reuses one precompiled header of GoogleTest, the JSON library and the common
# standard headers: parsing and optimising those once per file was most of a tree's build time.
add_library(gx_test_flags INTERFACE)
target_compile_options(gx_test_flags INTERFACE -O0)
target_link_libraries(gx_test_flags INTERFACE gx_build_flags GTest::gtest GTest::gmock
  nlohmann_json::nlohmann_json)
set(GX_TEST_PCH_HEADERS
  <gtest/gtest.h> <nlohmann/json.hpp>
  <algorithm> <atomic> <chrono> <filesystem> <fstream> <functional> <map> <memory>
  <optional> <regex> <set> <sstream> <string> <thread> <vector>)

# The target that carries the shared header (called once, before the suites are added).
function(gx_add_test_precompiled_header)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/gx_test_pch.cpp)
  # An executable like the suites, so that the header is compiled for the same kind of code.
  file(WRITE ${source} "// Only carries the precompiled header the suites reuse.\nint main() { return 0; }\n")
  add_executable(gx_test_pch ${source})
  target_link_libraries(gx_test_pch PRIVATE gx_test_flags)
  target_precompile_headers(gx_test_pch PRIVATE ${GX_TEST_PCH_HEADERS})
endfunction()

# gx_add_test(NAME name LABEL unit|screen|threaded|e2e SOURCES ... LIBS ... [OWN_PCH])
# OWN_PCH: the suite's libraries bring preprocessor flags of their own (SDL's feature macros),
# so it compiles the common header for itself instead of reusing the shared one.
function(gx_add_test)
  cmake_parse_arguments(T "OWN_PCH" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gx_test_flags GTest::gtest_main)
  if(T_OWN_PCH)
    target_precompile_headers(${T_NAME} PRIVATE ${GX_TEST_PCH_HEADERS})
  else()
    target_precompile_headers(${T_NAME} REUSE_FROM gx_test_pch)
  endif()
  # Helpers shared by suites of several areas: "support/…".
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # End-to-end tests run beside the others: each starts its own server on free ports and keeps
  # its files in a directory of its own, and their frames keep the wall clock's pace on a busy
  # machine too.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "GX_RESOURCE_DIR=${GX_RESOURCE_DIR}"
    DISCOVERY_TIMEOUT 30)
  set_property(GLOBAL APPEND PROPERTY GX_TESTS_${T_LABEL} ${T_NAME})
endfunction()

# Aggregate targets so that sanitizer trees build only the suites they run.
function(gx_add_test_groups)
  foreach(label unit screen threaded e2e)
    get_property(targets GLOBAL PROPERTY GX_TESTS_${label})
    add_custom_target(gx_${label}_tests)
    if(targets)
      add_dependencies(gx_${label}_tests ${targets})
    endif()
  endforeach()
endfunction()
