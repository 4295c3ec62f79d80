#pragma once

#include <cstdint>
#include <cstdio>

// The plain forms that the speed goals are measured against. They are built at -O2 in a library
// of their own, so that nothing of the program's code or flags reaches them.
namespace intsort::benchmarks {

// The exchange sort as the plain double loop.
void plain_exchange_sort(std::int32_t* values, std::int32_t count);

// Reads `count` integers with fscanf and "%d" from `input` and writes each with fprintf and
// "%d " to `output`: what scanf and printf do on standard input and output.
void plain_read_write(std::FILE* input, std::FILE* output, std::int32_t count);

}  // namespace intsort::benchmarks
