/*
 * Fills records with three operands and a heap block of zeroed pairs, then computes and prints
 * multiplicand * multiplier + addend; the pairs play no part in the value.
 */
#include "intsort/record/formula_record.hpp"

#include <cstdlib>

#include "intsort/util/console_output.hpp"

namespace intsort {

int_pair& int_pair_init(int_pair& pair) {
  pair.first = 0;
  pair.second = 0;
  return pair;
}

void formula_record_init(formula_record& record) {
  record.addend = 0;
  record.multiplicand = 0;
  record.multiplier = 0;
  auto* const cells = static_cast<int_pair*>(std::malloc(sizeof(int_pair) * CELL_COUNT));
  // When malloc fails, the record keeps null in cells, the caller's only sign of it.
  if (cells != nullptr) {
    for (std::int32_t i = 0; i < CELL_COUNT; ++i) int_pair_init(cells[i]);
  }
  record.cells = cells;
  record.aux = 0;
}

formula_record& make_sample_record(formula_record& record) {
  // Must come first, since it zeroes the operands set below; they give 2 * 5 + 6 = 16.
  formula_record_init(record);
  record.multiplicand = 2;
  record.multiplier = 5;
  record.addend = 6;
  return record;
}

std::int32_t formula_value(const formula_record& record) {
  // Unsigned arithmetic wraps modulo 2^32 by definition; the conversion back is modular in C++20.
  const auto product = static_cast<std::uint32_t>(record.multiplicand) *
                       static_cast<std::uint32_t>(record.multiplier);
  return static_cast<std::int32_t>(product + static_cast<std::uint32_t>(record.addend));
}

void print_formula(const formula_record& record) {
  // Stays buffered until the stream fills or is flushed.
  standard_output().write_int(formula_value(record));
}

}  // namespace intsort
