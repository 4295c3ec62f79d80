# intsort_instruction_set_row_fault(out code feature flag): sets `out` to what is wrong with an
# instruction-set row whose code kind, processor feature and compiler flag these are, or to ""
# when nothing is. The program runs an x86 set's code wherever __builtin_cpu_supports(feature)
# says yes, so the feature must promise every instruction the flag lets the compiler use: an x86
# row's flag is -m<feature>, which names the same extension ("avx" with -mavx2 would run AVX2 code
# on a processor with AVX alone). Plain C++, which runs everywhere, has neither. An aarch64 row's
# code is AArch64's baseline, NEON, which every such processor runs and the program checks no
# feature for: it has no feature, and its flag, if any, may only shape the code (-f...), never
# choose instructions beyond the baseline (-m..., -march=..., -mcpu=...).
function(intsort_instruction_set_row_fault out code feature flag)
  set(fault "")
  if(code STREQUAL "x86" AND NOT flag STREQUAL "-m${feature}")
    set(fault "the processor feature \"${feature}\" does not promise the flag \"${flag}\": an x86 \
row's flag is -m<feature>")
  elseif(code STREQUAL "any" AND NOT "${feature}${flag}" STREQUAL "")
    set(fault "plain C++ runs on every processor, so its row has no feature and no flag")
  elseif(code STREQUAL "aarch64" AND (NOT feature STREQUAL "" OR NOT flag MATCHES "^(-f[^ ]+)?$"))
    set(fault "an aarch64 row is code that every 64-bit ARM processor runs, so it has no feature, \
and a flag only of the form -f<option>, which leaves the instructions the baseline's: the program \
checks no feature there")
  endif()
  set(${out} "${fault}" PARENT_SCOPE)
endfunction()
