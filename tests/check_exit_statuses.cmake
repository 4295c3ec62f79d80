# Checks that the documents give one list of exit statuses: the README's "Exit status" entry and
# the man page's EXIT STATUS name 0, 1, the shell's 130, 141 and 143 and the Windows program's
# 0xC000013A, and the Windows README's "Exit status" names 0, 1 and 0xC000013A. (--help is the
# run test run.help's.) Given SOURCE_DIR.
cmake_policy(VERSION 3.25)

set(failures "")
# Fails unless each of the statuses stands in `text` as a word of its own.
function(expect_statuses where text)
  foreach(status IN LISTS ARGN)
    if(NOT text MATCHES "(^|[^0-9A-Za-z-])${status}([^0-9A-Za-z]|$)")
      string(APPEND failures "${where} does not name the exit status ${status}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/README.md readme)
string(REGEX MATCH "\n- \\*\\*Exit status\\.\\*\\*(.*)\n- \\*\\*Command line\\.\\*\\*" found "${readme}")
expect_statuses("README.md's Exit status" "${CMAKE_MATCH_1}" 0 1 130 141 143 0xC000013A)
file(READ ${SOURCE_DIR}/doc/intsort.1.in man)
string(REGEX MATCH "\n\\.SH EXIT STATUS\n(.*)\n\\.SH \"RUN TIME\"" found "${man}")
expect_statuses("the man page's EXIT STATUS" "${CMAKE_MATCH_1}" 0 1 130 141 143 0xC000013A)
file(READ ${SOURCE_DIR}/doc/README-windows.md windows)
string(REGEX MATCH "\nExit status\n-+\n(.*)\n\nThreads" found "${windows}")
expect_statuses("doc/README-windows.md's Exit status" "${CMAKE_MATCH_1}" 0 1 0xC000013A)
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
