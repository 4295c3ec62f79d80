# Checks that the README's table of the library's headers names every public header, as
# <intsort/...> in the table's first column. Given SOURCE_DIR.
cmake_policy(VERSION 3.25)

file(READ ${SOURCE_DIR}/README.md readme)
file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR}/include ${SOURCE_DIR}/include/intsort/*.hpp)
set(missing "")
foreach(header IN LISTS headers)
  string(FIND "${readme}" "\n| `<${header}>` |" at)
  if(at EQUAL -1)
    list(APPEND missing ${header})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "README.md's table of headers leaves out: ${missing}")
endif()
