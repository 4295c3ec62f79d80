// One range's ledger on its own, step by step: which claims it grants, who may publish, and which
// copies of the values it hands out while others still read or write theirs.
#include "sequences/exchange/range_ledger.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace intsort {
namespace {

using detail::range_ledger;

enum class act : std::int8_t { claim, begin_publishing, publish, drop };

// One step of a member `who` on the ledger, what the ledger answers, and where the range stands
// after it. A claim is of go `go` as runner `claim_runner` (0 the first, 1 a backup) among
// `copies` copies.
struct step {
  int who;
  act what;
  bool granted;
  std::int32_t done;
  int runners;
  bool publishing;
  std::int32_t go = 0;
  int claim_runner = 0;
  int copies = range_ledger::COPIES;
};

struct transition_case {
  const char* name;
  std::vector<step> steps;
};

// Member A's and B's steps, and a third member C's.
constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;

const std::vector<transition_case>& transition_cases() {
  static const std::vector<transition_case> cases{
      {"one runner claims and publishes",
       {{A, act::claim, true, 0, 1, false},
        {A, act::begin_publishing, true, 0, 1, true},
        {A, act::publish, true, 1, 0, false}}},
      {"a claim of a go not yet due, or of one done, is refused",
       {{A, act::claim, false, 0, 0, false, 1},
        {A, act::claim, true, 0, 1, false},
        {A, act::begin_publishing, true, 0, 1, true},
        {A, act::publish, true, 1, 0, false},
        {B, act::claim, false, 1, 0, false, 0}}},
      {"a claim that miscounts the runners is refused",
       {{A, act::claim, false, 0, 0, false, 0, 1},
        {A, act::claim, true, 0, 1, false},
        {B, act::claim, false, 0, 1, false, 0, 0}}},
      {"the first runner publishes, its backup is refused and drops",
       {{A, act::claim, true, 0, 1, false},
        {B, act::claim, true, 0, 2, false, 0, 1},
        {A, act::begin_publishing, true, 0, 2, true},
        {B, act::begin_publishing, false, 0, 2, true},
        {C, act::claim, false, 0, 2, true, 0, 2},
        {A, act::publish, true, 1, 0, false},
        {B, act::begin_publishing, false, 1, 0, false},
        {B, act::drop, true, 1, 0, false}}},
      {"the backup publishes first, the first runner is refused and drops",
       {{A, act::claim, true, 0, 1, false},
        {B, act::claim, true, 0, 2, false, 0, 1},
        {B, act::begin_publishing, true, 0, 2, true},
        {A, act::begin_publishing, false, 0, 2, true},
        {B, act::publish, true, 1, 0, false},
        {A, act::drop, true, 1, 0, false},
        {A, act::claim, true, 1, 1, false, 1}}},
      {"no claim while a runner publishes",
       {{A, act::claim, true, 0, 1, false},
        {A, act::begin_publishing, true, 0, 1, true},
        {B, act::claim, false, 0, 1, true, 0, 1}}},
      {"in place, one runner a piece",
       {{A, act::claim, true, 0, 1, false, 0, 0, 1},
        {B, act::claim, false, 0, 1, false, 0, 1, 1},
        {A, act::begin_publishing, true, 0, 1, true},
        {A, act::publish, true, 1, 0, false},
        {B, act::claim, true, 1, 1, false, 1, 0, 1}}},
      // B still reads the copy that held go 0's values, and writes its own, when go 1 starts:
      // C's claim gets the fourth copy, and a backup of it none until B drops.
      {"a late runner's copies stay in use until it drops",
       {{A, act::claim, true, 0, 1, false},
        {B, act::claim, true, 0, 2, false, 0, 1},
        {A, act::begin_publishing, true, 0, 2, true},
        {A, act::publish, true, 1, 0, false},
        {C, act::claim, true, 1, 1, false, 1},
        {A, act::claim, false, 1, 1, false, 1, 1},
        {B, act::drop, true, 1, 1, false},
        {A, act::claim, true, 1, 2, false, 1, 1}}},
  };
  return cases;
}

TEST(RangeLedger, GrantsClaimsAndPublishingAsEachStepAllows) {
  for (const transition_case& c : transition_cases()) {
    range_ledger ledger;
    ledger.start_over();
    // The claim each member holds, and whether it holds one.
    std::array<range_ledger::claim, 3> claims{};
    std::array<bool, 3> holds{};
    for (std::size_t at = 0; at < c.steps.size(); ++at) {
      const step& s = c.steps[at];
      const std::string where = std::string(c.name) + ", step " + std::to_string(at);
      const auto who = static_cast<std::size_t>(s.who);
      bool granted = true;
      switch (s.what) {
        case act::claim: {
          range_ledger::claim made{};
          granted = ledger.try_claim(s.go, s.claim_runner, s.copies, made);
          if (granted) {
            // It reads the range's copy and writes one that no other runner still reads or
            // writes (in place, the same one).
            EXPECT_EQ(made.from, ledger.now().current) << where;
            EXPECT_EQ(made.into == made.from, s.copies == 1) << where;
            for (std::size_t other = 0; other < claims.size(); ++other) {
              if (!holds[other] || other == who || s.copies == 1) continue;
              EXPECT_NE(made.into, claims[other].from) << where;
              EXPECT_NE(made.into, claims[other].into) << where;
            }
            claims[who] = made;
            holds[who] = true;
          }
          break;
        }
        case act::begin_publishing:
          granted = ledger.begin_publishing(claims[who]);
          break;
        case act::publish:
          ledger.publish(claims[who]);
          EXPECT_EQ(ledger.now().current, claims[who].into) << where;
          holds[who] = false;
          break;
        case act::drop:
          ledger.drop(claims[who]);
          holds[who] = false;
          break;
      }
      EXPECT_EQ(granted, s.granted) << where;
      const range_ledger::standing standing = ledger.now();
      EXPECT_EQ(standing.done, s.done) << where;
      EXPECT_EQ(standing.runners, s.runners) << where;
      EXPECT_EQ(standing.publishing, s.publishing) << where;
    }
  }
}

// Go after go a backup runs beside the first runner and loses, or wins: every backup is granted,
// so a range whose runner is held up never holds the team up for good.
TEST(RangeLedger, EveryGoCanBeBackedUpAgain) {
  constexpr std::int32_t GOS = 20;
  for (const bool backup_wins : {false, true}) {
    range_ledger ledger;
    ledger.start_over();
    for (std::int32_t go = 0; go < GOS; ++go) {
      const std::string where =
          std::string(backup_wins ? "backup wins" : "first wins") + ", go " + std::to_string(go);
      range_ledger::claim first{};
      range_ledger::claim backup{};
      ASSERT_TRUE(ledger.try_claim(go, 0, range_ledger::COPIES, first)) << where;
      ASSERT_TRUE(ledger.try_claim(go, 1, range_ledger::COPIES, backup)) << where;
      range_ledger::claim& winner = backup_wins ? backup : first;
      range_ledger::claim& loser = backup_wins ? first : backup;
      ASSERT_TRUE(ledger.begin_publishing(winner)) << where;
      ASSERT_FALSE(ledger.begin_publishing(loser)) << where;
      ledger.publish(winner);
      ledger.drop(loser);
      EXPECT_EQ(ledger.now().done, go + 1) << where;
    }
  }
}

}  // namespace
}  // namespace intsort
