#include "sequences/exchange/range_ledger.hpp"

#include <array>
#include <cstddef>

#include "util/expects.hpp"

namespace intsort::detail {
namespace {

// The ledger in one word, so that every change of it is one compare-and-swap. From bit 0:
//
//   bits  0-31  done        the gos done
//   bits 32-33  current     the copy that holds the range's values
//   bits 34-35  runners     the claims of the next piece since the last publish
//   bit  36     publishing  whether one of them publishes it
//   bits 37-39  (free, always 0)
//   bits 40-43  written     per copy, whether a runner writes it
//   bits 44-51  readers     per copy, how many runners read it, two bits a copy
//   bits 52-63  (free, always 0)
//
// What the fields rely on: a piece has at most two runners (the first and one backup: a backup
// is claimed only where one runner holds the piece), so the runners and each copy's readers fit
// two bits; a copy is read by the runners of one piece at most; a runner drops its claim only
// once another has begun publishing the piece, or has published it. A checked build asserts that
// every count fits its field as it is encoded.
//
// What the orders carry: a publish (release) hands the piece's values, in the copy that becomes
// the range's, and the go's stages, in its slot, to the member that next reads the word
// (acquire) to claim the range's next piece or to go on with the next range in the same go. The
// last values reach the calling thread through the team's join. claimed_at_ is relaxed: a stale
// time only makes a backup come a little early or late, and the word grants or refuses the
// backup itself.
struct fields {
  std::uint32_t done;
  int current;
  int runners;
  bool publishing;
  unsigned written;
  std::array<int, range_ledger::COPIES> readers;
};

constexpr int DONE_BITS = 32;
constexpr int CURRENT_AT = DONE_BITS;
constexpr int CURRENT_BITS = 2;
constexpr int RUNNERS_AT = CURRENT_AT + CURRENT_BITS;
constexpr int RUNNERS_BITS = 2;
constexpr int PUBLISHING_AT = RUNNERS_AT + RUNNERS_BITS;
constexpr int WRITTEN_AT = 40;
constexpr int WRITTEN_BITS = range_ledger::COPIES;
constexpr int READERS_AT = WRITTEN_AT + WRITTEN_BITS;
constexpr int READER_BITS = 2;

// The lowest `bits` bits.
constexpr std::uint64_t mask(int bits) { return (std::uint64_t{1} << bits) - 1; }

static_assert(PUBLISHING_AT < WRITTEN_AT, "the fields before the copies' fit below them");
static_assert(range_ledger::COPIES <= 1 << CURRENT_BITS,
              "the current copy's field names every copy");
static_assert(2 < 1 << RUNNERS_BITS, "a first runner and a backup fit the runners' field");
static_assert(2 < 1 << READER_BITS, "the runners of one piece fit a copy's readers");
static_assert(READERS_AT + READER_BITS * range_ledger::COPIES <= 64,
              "each copy's readers fit in the word");

// Whether `value` fits a field of `bits` bits.
constexpr bool fits(int value, int bits) {
  return value >= 0 && static_cast<std::uint64_t>(value) <= mask(bits);
}

fields decode(std::uint64_t word) {
  fields f{static_cast<std::uint32_t>(word & mask(DONE_BITS)),
           static_cast<int>((word >> CURRENT_AT) & mask(CURRENT_BITS)),
           static_cast<int>((word >> RUNNERS_AT) & mask(RUNNERS_BITS)),
           ((word >> PUBLISHING_AT) & 1U) != 0,
           static_cast<unsigned>((word >> WRITTEN_AT) & mask(WRITTEN_BITS)),
           {}};
  for (std::size_t copy = 0; copy < f.readers.size(); ++copy) {
    f.readers[copy] =
        static_cast<int>((word >> (READERS_AT + READER_BITS * copy)) & mask(READER_BITS));
  }
  return f;
}

std::uint64_t encode(const fields& f) {
  INTSORT_EXPECTS(fits(f.current, CURRENT_BITS));
  INTSORT_EXPECTS(fits(f.runners, RUNNERS_BITS));
  INTSORT_EXPECTS(f.written <= mask(WRITTEN_BITS));
  std::uint64_t word = f.done;
  word |= static_cast<std::uint64_t>(f.current) << CURRENT_AT;
  word |= static_cast<std::uint64_t>(f.runners) << RUNNERS_AT;
  word |= static_cast<std::uint64_t>(f.publishing ? 1 : 0) << PUBLISHING_AT;
  word |= static_cast<std::uint64_t>(f.written) << WRITTEN_AT;
  for (std::size_t copy = 0; copy < f.readers.size(); ++copy) {
    INTSORT_EXPECTS(fits(f.readers[copy], READER_BITS));
    word |= static_cast<std::uint64_t>(f.readers[copy]) << (READERS_AT + READER_BITS * copy);
  }
  return word;
}

unsigned bit(int copy) { return 1U << static_cast<unsigned>(copy); }

// One change of the ledger: `change` is given the fields as they stand and makes of them what
// they become, or returns false where the change does not apply to them; tried again while other
// members change the word meanwhile. Whether the change was made.
template <typename Change>
bool transition(std::atomic<std::uint64_t>& word, Change change) {
  std::uint64_t seen = word.load(std::memory_order_acquire);
  for (;;) {
    fields f = decode(seen);
    if (!change(f)) return false;
    if (word.compare_exchange_weak(seen, encode(f), std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
      return true;
    }
  }
}

}  // namespace

void range_ledger::start_over() {
  word_.store(0, std::memory_order_relaxed);
  done_.start_over();
}

range_ledger::standing range_ledger::now() const {
  const fields f = decode(word_.load(std::memory_order_acquire));
  return {static_cast<std::int32_t>(f.done), f.runners, f.publishing, f.current};
}

bool range_ledger::try_claim(std::int32_t go, int runner, int copies, claim& made) {
  claim attempt{};
  const bool claimed = transition(word_, [&](fields& f) {
    if (f.done != static_cast<std::uint32_t>(go) || f.publishing || f.runners != runner ||
        (copies == 1 && runner > 0)) {
      return false;
    }
    int into = f.current;
    if (copies > 1) {
      into = -1;
      for (int copy = 0; copy < copies && into < 0; ++copy) {
        const auto c = static_cast<std::size_t>(copy);
        if (copy != f.current && (f.written & bit(copy)) == 0 && f.readers[c] == 0) into = copy;
      }
      if (into < 0) return false;
      f.written |= bit(into);
      ++f.readers[static_cast<std::size_t>(f.current)];
    }
    ++f.runners;
    attempt = {go, f.current, into};
    return true;
  });
  if (!claimed) return false;
  made = attempt;
  if (runner == 0) {
    claimed_at_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                      std::memory_order_relaxed);
  }
  return true;
}

bool range_ledger::begin_publishing(const claim& made) {
  return transition(word_, [&made](fields& f) {
    if (f.done != static_cast<std::uint32_t>(made.go) || f.publishing) return false;
    f.publishing = true;
    return true;
  });
}

void range_ledger::publish(const claim& made) {
  (void)transition(word_, [&made](fields& f) {
    f.done = static_cast<std::uint32_t>(made.go) + 1;
    f.current = made.into;
    f.runners = 0;
    f.publishing = false;
    if (made.into != made.from) {
      f.written &= ~bit(made.into);
      --f.readers[static_cast<std::size_t>(made.from)];
    }
    return true;
  });
  done_.raise_to(made.go + 1);
}

void range_ledger::drop(const claim& made) {
  if (made.into == made.from) return;
  (void)transition(word_, [&made](fields& f) {
    f.written &= ~bit(made.into);
    --f.readers[static_cast<std::size_t>(made.from)];
    return true;
  });
}

void range_ledger::sleep_until_done(std::int32_t go, std::chrono::microseconds most) const {
  done_.sleep_for(go + 1, most);
}

}  // namespace intsort::detail
