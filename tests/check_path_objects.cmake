# Checks the objects compiled for an instruction set of their own (the exchange sort's kernels):
# each may define its set's four entries and nothing else. Any other external symbol, an inline
# function of a library template say, the linker could pick for every other object's use of the
# same function, which would then need that instruction set too.
# Invoked with NM (the build's nm) and OBJECTS, a list of <set>=<object> for every set the build
# holds, as the list of instruction sets names them.
set(failures "")
foreach(item IN LISTS OBJECTS)
  if(NOT item MATCHES "^([a-z0-9_]+)=(.+)$")
    message(FATAL_ERROR "not <set>=<object>: ${item}")
  endif()
  set(set ${CMAKE_MATCH_1})
  set(object ${CMAKE_MATCH_2})
  execute_process(COMMAND ${NM} --defined-only --extern-only --demangle ${object}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX REPLACE "\n$" "" symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(wave_entries 0)
  set(piece_entries 0)
  set(block_entries 0)
  set(pair_entries 0)
  foreach(line IN LISTS symbols)
    # "ADDRESS TYPE NAME"; the sanitizers' own bookkeeping is not code of the object, nor is the
    # reference to the exception personality that ThreadSanitizer's unwinding cleanups take.
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" symbol "${line}")
    if(symbol MATCHES "^intsort::detail::exchange_wave_${set}\\(")
      math(EXPR wave_entries "${wave_entries} + 1")
    elseif(symbol MATCHES "^intsort::detail::exchange_wave_piece_${set}\\(")
      math(EXPR piece_entries "${piece_entries} + 1")
    elseif(symbol MATCHES "^intsort::detail::exchange_stretch_piece_${set}\\(")
      math(EXPR block_entries "${block_entries} + 1")
    elseif(symbol MATCHES "^intsort::detail::exchange_stretch_pair_${set}\\(")
      math(EXPR pair_entries "${pair_entries} + 1")
    elseif(NOT symbol MATCHES "^_*(asan|odr_asan|ubsan|sancov|tsan)"
           AND NOT symbol STREQUAL "DW.ref.__gxx_personality_v0")
      string(APPEND failures "${object} defines ${symbol}\n")
    endif()
  endforeach()
  if(NOT wave_entries EQUAL 1 OR NOT piece_entries EQUAL 1 OR NOT block_entries EQUAL 1
     OR NOT pair_entries EQUAL 1)
    string(APPEND failures "${object} defines the wave ${wave_entries}, its pieces "
      "${piece_entries}, the pieces of blocks ${block_entries} and their pairs ${pair_entries} "
      "times, not once\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH OBJECTS checked)
message(STATUS "${checked} instruction-set objects define their entries alone")
