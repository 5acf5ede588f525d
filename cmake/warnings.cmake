# Every target of the project compiles with the same warnings. They stop the
# build only under RARA_WERROR, which the test command turns on: a user's or a
# packager's plain build with another compiler version must still compile.
option(RARA_WERROR "Treat compiler warnings as errors" OFF)

function(rara_enable_warnings)
  add_compile_options(-Wall -Wextra)
  # GCC 12 at -O3 takes libstdc++'s own "literal" + std::string for an
  # overlapping memcpy (GCC bugs 105329, 105651) and warns -Wrestrict on
  # correct code all over; the warning says nothing else about this project.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict)
  endif()
  if(RARA_WERROR)
    add_compile_options(-Werror)
  endif()
endfunction()
