#pragma once

// Internal to the exchange sort: how a piece of stretches holds a range of the values
// (stretch_piece.hpp). The range's count / WIDTH first values are cut into WIDTH stretches of as
// many rows, and row t holds element t of every stretch side by side, stretch c in lane
// WIDTH - 1 - c; the count % WIDTH values past the last whole stretch follow as they are. Plain
// templates, made once for each width.
#include <cstddef>
#include <cstdint>

namespace intsort::detail {

// Copies values[0, count) into `into`, laid out so. Row by row, so that the writes go in order and
// the reads in WIDTH ordered streams, which is faster than stretch by stretch
// (doc/performance.md, "Figures behind the code").
template <std::size_t WIDTH>
void split_stretches(const std::int32_t* values, std::int32_t count, std::int32_t* into) {
  const std::size_t all = static_cast<std::size_t>(count);
  const std::size_t rows = all / WIDTH;
  for (std::size_t t = 0; t < rows; ++t) {
    for (std::size_t lane = 0; lane < WIDTH; ++lane)
      into[t * WIDTH + lane] = values[(WIDTH - 1 - lane) * rows + t];
  }
  for (std::size_t j = rows * WIDTH; j < all; ++j) into[j] = values[j];
}

// Copies the values laid out in `from` back to values[0, count), but for the first `skip`
// places, which hold the minima of passes already.
template <std::size_t WIDTH>
void join_stretches(const std::int32_t* from, std::int32_t count, std::int32_t skip,
                    std::int32_t* values) {
  const std::size_t all = static_cast<std::size_t>(count);
  const std::size_t rows = all / WIDTH;
  const std::size_t kept = skip > 0 ? static_cast<std::size_t>(skip) : 0;
  for (std::size_t t = 0; t < rows; ++t) {
    for (std::size_t lane = 0; lane < WIDTH; ++lane) {
      const std::size_t place = (WIDTH - 1 - lane) * rows + t;
      if (place >= kept) values[place] = from[t * WIDTH + lane];
    }
  }
  for (std::size_t j = rows * WIDTH > kept ? rows * WIDTH : kept; j < all; ++j) values[j] = from[j];
}

}  // namespace intsort::detail
