/*
 * Words a member's last stored state as a phrase without a subject, since pass_runner::whereabouts
 * puts "member 3 " before it.
 */
#include "sequences/exchange/member_activity.hpp"

namespace intsort::detail {

std::string member_activity::describe() const {
  const std::string piece = "go " + std::to_string(go_.load(std::memory_order_relaxed)) +
                            " of range " + std::to_string(range_.load(std::memory_order_relaxed));
  switch (what_.load(std::memory_order_relaxed)) {
    case doing::looking:
      return "looks for a piece, after " + piece;
    case doing::running:
      return "runs " + piece;
    case doing::sleeping:
      return "sleeps until " + piece + " is done";
    // Leaves go and range out: both start at 0, which would read as a real piece.
    case doing::nothing:
      break;
  }
  return "is in no grid";
}

}  // namespace intsort::detail
