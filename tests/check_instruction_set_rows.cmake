# Checks the rule that every row of the instruction-set list keeps at configure time
# (cmake/IntsortInstructionSetRow.cmake) on rows that keep it and rows that break it. Given
# SOURCE_DIR.
include(${SOURCE_DIR}/cmake/IntsortInstructionSetRow.cmake)

# code|feature|flag|kept or refused
set(rows
  # the list's own rows
  "any|||kept"
  "x86|sse2|-msse2|kept"
  "x86|avx2|-mavx2|kept"
  "x86|avx512f|-mavx512f|kept"
  "aarch64|||kept"
  "aarch64||-fno-auto-inc-dec|kept"
  # a feature the flag goes beyond: its code would run where the processor lacks it
  "x86|avx|-mavx2|refused"
  "x86|avx2|-mavx512f|refused"
  "x86|sse2|-mavx2|refused"
  # a flag short of the feature, or none: not the extension that the row names
  "x86|avx2|-mavx|refused"
  "x86|avx2||refused"
  # plain C++ runs everywhere, so it is compiled for no extension
  "any||-mavx2|refused"
  "any|avx2|-mavx2|refused"
  "any|avx2||refused"
  # AArch64's rows are its baseline, which the program runs without asking the processor: a
  # feature, or a flag that chooses instructions beyond it, would be code that some processors
  # lack, run on them all the same
  "aarch64|sve|-march=armv8-a+sve|refused"
  "aarch64|sve||refused"
  "aarch64||-march=armv8.2-a|refused"
  "aarch64||-mcpu=neoverse-n1|refused"
  "aarch64||-fno-auto-inc-dec -march=armv8.2-a|refused")

set(failures "")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^([a-z0-9]+)\\|([^|]*)\\|([^|]*)\\|(kept|refused)$")
    message(FATAL_ERROR "not code|feature|flag|kept or refused: ${row}")
  endif()
  set(expected ${CMAKE_MATCH_4})
  intsort_instruction_set_row_fault(fault ${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}")
  if(expected STREQUAL "kept" AND fault)
    string(APPEND failures "${row}: refused, but it is sound (${fault})\n")
  elseif(expected STREQUAL "refused" AND NOT fault)
    string(APPEND failures "${row}: kept, but it must be refused\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
