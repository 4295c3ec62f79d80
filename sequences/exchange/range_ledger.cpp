#include "sequences/exchange/range_ledger.hpp"

#include <array>
#include <cstddef>

namespace intsort::detail {
namespace {

// The ledger in one word, so that every change of it is one compare-and-swap: the gos done (32
// bits), the copy that holds the range's values (2), the runners of the next piece (2), whether
// one publishes it (1), and per copy whether a runner writes it (4, from bit 40) and how many
// read it (2 bits a copy, from bit 44).
//
// What the fields rely on: a piece has at most two runners (the first and one backup: a backup
// is claimed only where one runner holds the piece), so the runners and each copy's readers fit
// two bits; a copy is read by the runners of one piece at most; a runner drops its claim only
// once another has begun publishing the piece, or has published it.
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

constexpr int CURRENT_AT = 32;
constexpr int RUNNERS_AT = 34;
constexpr int PUBLISHING_AT = 36;
constexpr int WRITTEN_AT = 40;
constexpr int READERS_AT = 44;
constexpr int READER_BITS = 2;
static_assert(range_ledger::COPIES <= 1 << (RUNNERS_AT - CURRENT_AT),
              "the current copy's field names every copy");
static_assert(range_ledger::COPIES <= READERS_AT - WRITTEN_AT,
              "each copy has its bit of being written");
static_assert(READERS_AT + READER_BITS * range_ledger::COPIES <= 64,
              "each copy's readers fit in the word");

fields decode(std::uint64_t word) {
  fields f{static_cast<std::uint32_t>(word),
           static_cast<int>((word >> CURRENT_AT) & 3U),
           static_cast<int>((word >> RUNNERS_AT) & 3U),
           ((word >> PUBLISHING_AT) & 1U) != 0,
           static_cast<unsigned>((word >> WRITTEN_AT) & 15U),
           {}};
  for (std::size_t copy = 0; copy < f.readers.size(); ++copy)
    f.readers[copy] = static_cast<int>((word >> (READERS_AT + READER_BITS * copy)) & 3U);
  return f;
}

std::uint64_t encode(const fields& f) {
  std::uint64_t word = f.done;
  word |= static_cast<std::uint64_t>(f.current) << CURRENT_AT;
  word |= static_cast<std::uint64_t>(f.runners) << RUNNERS_AT;
  word |= static_cast<std::uint64_t>(f.publishing ? 1 : 0) << PUBLISHING_AT;
  word |= static_cast<std::uint64_t>(f.written) << WRITTEN_AT;
  for (std::size_t copy = 0; copy < f.readers.size(); ++copy)
    word |= static_cast<std::uint64_t>(f.readers[copy]) << (READERS_AT + READER_BITS * copy);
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

bool range_ledger::try_claim(std::int32_t go, int runners, int copies, claim& made) {
  claim attempt{};
  const bool claimed = transition(word_, [&](fields& f) {
    if (f.done != static_cast<std::uint32_t>(go) || f.publishing || f.runners != runners ||
        (copies == 1 && runners > 0)) {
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
  if (runners == 0) {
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
