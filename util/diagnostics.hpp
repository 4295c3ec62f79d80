#pragma once

#include <cstdint>

// The program's messages on standard error: one line each, for the faults that end a run with
// status 1.
namespace intsort::detail {

// A count whose values cannot be stored: too many for a block whose byte size fits in 32 bits,
// or more than the heap could supply.
void report_unstorable_count(std::int32_t count);

// Standard output could not be written; `error` is the errno value of the failed write.
void report_output_failure(int error);

// Standard input could not be read; `error` is the errno value of the failed read.
void report_input_failure(int error);

// The heap could not supply a block that the run needs.
void report_memory_exhausted();

// The run failed in a way that the program does not name; `reason` is the failure's own text.
void report_unexpected_failure(const char* reason);

}  // namespace intsort::detail
