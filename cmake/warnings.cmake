# Every target of the project compiles with the same warnings. They stop the
# build only under RARA_WERROR, which the test command turns on: a user's or a
# packager's plain build with another compiler version must still compile.
option(RARA_WERROR "Treat compiler warnings as errors" OFF)

function(rara_enable_warnings)
  add_compile_options(-Wall -Wextra)
  if(RARA_WERROR)
    add_compile_options(-Werror)
  endif()
endfunction()
