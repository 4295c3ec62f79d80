// A release build of the library must be optimised: unoptimised, every path still passes the
// suite, only many times slower, which no other test sees.
#include <gtest/gtest.h>

#include <string_view>

#include "sequences/exchange/kernels.hpp"

namespace intsort {
namespace {

TEST(BuildFlags, AReleaseBuildIsOptimised) {
  // Empty where no build type was chosen.
  const std::string_view build_type(static_cast<const char*>(INTSORT_BUILD_TYPE));
  if (build_type != "Release" && build_type != "RelWithDebInfo" && build_type != "MinSizeRel") {
    GTEST_SKIP() << "a " << build_type << " build need not be optimised";
  }
  EXPECT_TRUE(detail::compiled_with_optimisation()) << build_type << " build";
}

}  // namespace
}  // namespace intsort
