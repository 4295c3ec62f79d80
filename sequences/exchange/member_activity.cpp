#include "sequences/exchange/member_activity.hpp"

namespace intsort::detail {

std::string member_activity::describe() const {
  const std::string piece = "packet " + std::to_string(packet_.load(std::memory_order_relaxed)) +
                            " of range " + std::to_string(range_.load(std::memory_order_relaxed));
  switch (what_.load(std::memory_order_relaxed)) {
    case doing::waiting:
      return "waits for " + piece;
    case doing::running:
      return "runs " + piece;
    case doing::seeing_through:
      return "sees the block through, at " + piece;
    case doing::left:
      return "has left the block";
    case doing::nothing:
      break;
  }
  return "is in no block";
}

}  // namespace intsort::detail
