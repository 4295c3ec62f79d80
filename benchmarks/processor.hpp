#pragma once

// The processor a benchmark ran on, for the line that every figure is printed beside.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>  // __get_cpuid
#endif

namespace intsort::benchmarks {

// Its name, family and model as the processor gives them (an ARM processor's implementer and
// part), and the width of the code running.
inline std::string processor() {
  std::string text = "unknown processor";
#if defined(__x86_64__) || defined(__i386__)
  std::array<unsigned, 12> words{};
  for (std::size_t leaf = 0; leaf < 3; ++leaf) {
    __get_cpuid(0x80000002 + static_cast<unsigned>(leaf), &words.at(4 * leaf),
                &words.at(4 * leaf + 1), &words.at(4 * leaf + 2), &words.at(4 * leaf + 3));
  }
  std::array<char, sizeof words + 1> brand{};
  std::memcpy(brand.data(), words.data(), sizeof words);
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  __get_cpuid(1, &eax, &ebx, &ecx, &edx);
  const unsigned family = ((eax >> 8) & 0xF) + ((eax >> 20) & 0xFF);
  const unsigned model = ((eax >> 4) & 0xF) | ((eax >> 12) & 0xF0);
  std::array<char, 128> line{};
  std::snprintf(line.data(), line.size(), "%s (family %u, model %u), %u-bit code", brand.data(),
                family, model, static_cast<unsigned>(8 * sizeof(void*)));
  text = line.data();
#elif defined(__aarch64__) && defined(__linux__)
  // An ARM processor names itself by its main ID register, which Linux shows: the implementer in
  // bits 31 to 24 and the part in bits 15 to 4.
  if (std::FILE* const file =
          std::fopen("/sys/devices/system/cpu/cpu0/regs/identification/midr_el1", "r")) {
    unsigned long long midr = 0;
    if (std::fscanf(file, "%llx", &midr) == 1) {
      std::array<char, 128> line{};
      std::snprintf(line.data(), line.size(),
                    "ARM processor (implementer 0x%02llx, part 0x%03llx), 64-bit code",
                    (midr >> 24) & 0xFF, (midr >> 4) & 0xFFF);
      text = line.data();
    }
    std::fclose(file);
  }
#endif
  return text;
}

}  // namespace intsort::benchmarks
