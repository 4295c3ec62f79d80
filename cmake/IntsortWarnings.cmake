# The warning set every target of the project is built with; the code is kept clean of it.
function(intsort_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow)
endfunction()
