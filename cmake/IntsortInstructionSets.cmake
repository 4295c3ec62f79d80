# The exchange sort's instruction sets, read from their one list, INTSORT_INSTRUCTION_SETS in
# include/intsort/sequences/instruction_sets.hpp: each row's name and compiler flag. A row of an
# architecture's code (x86, aarch64) is built only where the processor is of that architecture.
#
# INTSORT_ARCHITECTURE: the architecture of the build's processor as the list names it, empty for
# one that has no rows; INTSORT_ARCHITECTURE_DEFINITION: what the sources that read the list are
# compiled with, so that they hold that architecture's rows (sequences/exchange/code_kinds.hpp).
set(INTSORT_ARCHITECTURE "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(INTSORT_ARCHITECTURE x86)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(INTSORT_ARCHITECTURE aarch64)
endif()
set(INTSORT_ARCHITECTURE_DEFINITION "")
if(INTSORT_ARCHITECTURE)
  string(TOUPPER "INTSORT_${INTSORT_ARCHITECTURE}_PATHS" INTSORT_ARCHITECTURE_DEFINITION)
endif()

include(IntsortInstructionSetRow)

# INTSORT_INSTRUCTION_SETS: the names of the rows this build holds code for, in the list's order;
# INTSORT_INSTRUCTION_SET_FLAG_<name>: each one's compiler flag, empty for plain C++. An edit of the
# list configures the build again, so that the objects follow its flags.
set(intsort_instruction_set_list
  ${PROJECT_SOURCE_DIR}/include/intsort/sequences/instruction_sets.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${intsort_instruction_set_list})
file(STRINGS ${intsort_instruction_set_list} intsort_rows REGEX "^ *ROW\\(")
# The macro's line continuations would escape the list's separators.
string(REPLACE "\\" "" intsort_rows "${intsort_rows}")
set(INTSORT_INSTRUCTION_SETS "")
foreach(row IN LISTS intsort_rows)
  if(NOT row MATCHES "ROW\\(([a-z0-9_]+), *(any|x86|aarch64), *\"([^\"]*)\", *\"([^\"]*)\",")
    message(FATAL_ERROR "cannot read the instruction-set row: ${row}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(code ${CMAKE_MATCH_2})
  set(flag "${CMAKE_MATCH_4}")
  # Every row is checked, those this build leaves out too: the list is the same on every build.
  intsort_instruction_set_row_fault(fault ${code} "${CMAKE_MATCH_3}" "${flag}")
  if(fault)
    message(FATAL_ERROR "instruction set ${name} in ${intsort_instruction_set_list}: ${fault}")
  endif()
  if(NOT code STREQUAL "any" AND NOT code STREQUAL "${INTSORT_ARCHITECTURE}")
    continue()
  endif()
  list(APPEND INTSORT_INSTRUCTION_SETS ${name})
  set(INTSORT_INSTRUCTION_SET_FLAG_${name} "${flag}")
endforeach()

# Compiles `source` once for every instruction set, into an object library <prefix>_<set> each,
# with the set's flag, INTSORT_SET defined as its name and INTSORT_LANES as its lane operations'
# header, and adds the objects to `target`. Each object is its set's own: nothing in it serves
# another object's code (test path_objects).
function(intsort_add_per_set_objects target prefix source)
  # What every set's objects are built with, in one place.
  if(NOT TARGET intsort_per_set_usage)
    add_library(intsort_per_set_usage INTERFACE)
    target_include_directories(intsort_per_set_usage INTERFACE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/include)
    target_compile_features(intsort_per_set_usage INTERFACE cxx_std_20)
  endif()
  foreach(set IN LISTS INTSORT_INSTRUCTION_SETS)
    add_library(${prefix}_${set} OBJECT ${source})
    target_compile_definitions(${prefix}_${set} PRIVATE INTSORT_SET=${set}
      "INTSORT_LANES=\"sequences/exchange/lanes_${set}.hpp\"")
    if(INTSORT_INSTRUCTION_SET_FLAG_${set})
      target_compile_options(${prefix}_${set} PRIVATE ${INTSORT_INSTRUCTION_SET_FLAG_${set}})
    endif()
    target_link_libraries(${prefix}_${set} PRIVATE intsort_per_set_usage)
    if(BUILD_SHARED_LIBS)
      set_target_properties(${prefix}_${set} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    intsort_set_warnings(${prefix}_${set})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${prefix}_${set}>)
  endforeach()
endfunction()
