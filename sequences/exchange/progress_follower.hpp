#pragma once

// Internal to the exchange sort: someone who follows a long run of passes.
#include <chrono>
#include <functional>

namespace intsort::detail {

// `report` is called on the calling thread while the passes run, with the share of them done, at
// most once every `every`.
struct progress_follower {
  std::function<void(double share)> report;
  std::chrono::steady_clock::duration every;
};

}  // namespace intsort::detail
