# gx_add_test(NAME name LABEL unit|threaded|e2e SOURCES ... LIBS ...)
# One GoogleTest binary per suite; every test case becomes a ctest entry carrying the label,
# so trees can pick what they run: the thread-sanitizer tree runs only "threaded".
include(GoogleTest)
function(gx_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  gx_target_defaults(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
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
