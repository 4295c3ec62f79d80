# Checks that the Windows program runs on a bare 32-bit Windows: a PE32 console program for Intel
# 80386 whose only imports are the DLLs in ALLOWED_DLLS (separated by blanks, compared without
# regard to case), so no runtime DLL of the compiler has to be shipped beside it. With STRIPPED
# true (an optimised build, whose program is the one shipped), it must also hold neither symbols
# nor debug information. Reads the headers and sections that OBJDUMP prints for PROGRAM.
cmake_policy(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p -h ${PROGRAM}
  OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p -h ${PROGRAM} failed: ${status}")
endif()

set(failures "")
foreach(expected "file format pei-i386" "Magic[\t ]+010b[\t ]+\\(PE32\\)"
                 "Subsystem[\t ]+00000003[\t ]+\\(Windows CUI\\)")
  if(NOT headers MATCHES "${expected}")
    string(APPEND failures "no header matches [${expected}]\n")
  endif()
endforeach()

string(TOLOWER "${ALLOWED_DLLS}" allowed)
separate_arguments(allowed UNIX_COMMAND "${allowed}")
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
if(NOT imports)
  string(APPEND failures "no imported DLL found\n")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll_key)
  if(NOT dll_key IN_LIST allowed)
    string(APPEND failures "imports ${dll}, which a bare Windows lacks\n")
  endif()
endforeach()

if(STRIPPED)
  if(NOT headers MATCHES "symbols stripped")
    string(APPEND failures "holds its symbols\n")
  endif()
  string(REGEX MATCHALL "\\.debug_[a-z_]+" debug_sections "${headers}")
  if(debug_sections)
    string(APPEND failures "holds debug information: ${debug_sections}\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${PROGRAM}:\n${failures}")
endif()
