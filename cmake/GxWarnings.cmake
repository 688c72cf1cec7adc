# Warnings and sanitizers apply to the project's own targets through gx_target_defaults().
add_library(gx_build_flags INTERFACE)
target_compile_options(gx_build_flags INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(gx_build_flags INTERFACE -Wshadow=local)
else()
  target_compile_options(gx_build_flags INTERFACE -Wshadow-uncaptured-local)
endif()
if(GX_WERROR)
  target_compile_options(gx_build_flags INTERFACE -Werror)
endif()

if(GX_SANITIZE)
  add_compile_options(-fsanitize=${GX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${GX_SANITIZE})
endif()
if(GX_BUILD_FUZZ)
  # Coverage for every library a fuzzer links; the fuzzers themselves add -fsanitize=fuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(gx_target_defaults target)
  target_link_libraries(${target} PRIVATE gx_build_flags)
endfunction()
