# The warning set every target of the project is built with; the code is kept clean of it, and
# with INTSORT_WERROR (the test presets, so CI) a warning fails the build, GCC's and MinGW's as
# clang-tidy's findings do.
function(intsort_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow $<$<BOOL:${INTSORT_WERROR}>:-Werror>)
endfunction()
