#pragma once

#include <cstdint>

namespace intsort {

// The number of pairs in every cell table.
inline constexpr std::int32_t CELL_COUNT = 45;

struct int_pair {
  std::int32_t first;
  std::int32_t second;
};

// Three integers whose value is addend + multiplicand × multiplier, a table of CELL_COUNT pairs
// on the heap and a 64-bit field that is only ever zeroed and copied. A plain value: a copy shares
// the source's table, and no table is ever released.
struct formula_record {
  std::int32_t addend;
  std::int32_t multiplicand;
  std::int32_t multiplier;
  int_pair* cells;
  std::int64_t aux;
};

// Sets both members of `pair` to 0 and returns it.
int_pair& int_pair_init(int_pair& pair);

// Overwrites every field of `record` without reading it: the integers and aux 0, and cells a new
// table of CELL_COUNT zero pairs from std::malloc (360 bytes). A table the storage referred to
// before is left as it is. If malloc fails, cells is null and no cell is written.
void formula_record_init(formula_record& record);

// formula_record_init, then addend 6, multiplicand 2, multiplier 5 (value 16). Returns `record`.
formula_record& make_sample_record(formula_record& record);

// addend + multiplicand × multiplier in 32-bit wrap-around arithmetic (the product first).
// Reads the three integers only.
[[nodiscard]] std::int32_t formula_value(const formula_record& record);

// Writes formula_value(record) with "%d " to standard_output().
void print_formula(const formula_record& record);

}  // namespace intsort
