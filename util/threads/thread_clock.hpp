#pragma once

// Internal: the processor time that the calling thread has used, which other work on the same
// processors does not stretch as it stretches the time on the clock.

namespace intsort::detail {

// The seconds of processor time the calling thread has run, from some start of its own; negative
// where the system cannot tell. Some microseconds a call; on Windows the count moves in steps of
// the system's clock tick.
[[nodiscard]] double thread_cpu_seconds();

}  // namespace intsort::detail
