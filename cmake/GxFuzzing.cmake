# gx_add_fuzzer(NAME name SOURCES ... LIBS ...): a libFuzzer program, built only in the clang
# fuzz tree (GX_BUILD_FUZZ). The libraries it links are compiled with fuzzer coverage too.
function(gx_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  gx_target_defaults(${F_NAME})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY GX_FUZZERS ${F_NAME})
endfunction()

# Aggregate target gx_fuzzers, so that scripts build every fuzzer with one name.
function(gx_add_fuzzer_group)
  get_property(targets GLOBAL PROPERTY GX_FUZZERS)
  add_custom_target(gx_fuzzers)
  if(targets)
    add_dependencies(gx_fuzzers ${targets})
  endif()
endfunction()
