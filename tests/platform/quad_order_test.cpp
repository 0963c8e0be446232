// Fewer runs for a batch of quads: a quad joins an earlier run of its kind unless a
// quad it lies over would then be drawn after it.

#include "platform/quad_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::QuadOrder;
using platform::QuadSpan;
using platform::ScreenBox;

// Each quad is a kind ('a'...) and the column of the unit box it fills ('*' for a box
// that meets every other); the answer reads each run as its kind and its quads' numbers.
std::string Merged(const std::vector<std::pair<char, char>>& quads) {
  std::vector<QuadSpan> runs;
  std::vector<ScreenBox> bounds;
  for (auto [kind, column] : quads) {
    const auto q = static_cast<uint32_t>(bounds.size());
    const auto k = static_cast<uint32_t>(kind - 'a');
    if (runs.empty() || runs.back().kind != k) runs.push_back({k, q, 0});
    ++runs.back().count;
    if (column == '*') {
      bounds.push_back(QuadOrder::Anywhere());
    } else {
      const float x = static_cast<float>(column - '0') * 2;
      bounds.push_back({{x, 0}, {x + 1, 1}});
    }
  }
  QuadOrder order;
  order.Merge(runs, bounds);
  std::string out;
  for (const QuadSpan& run : order.Runs()) {
    out += static_cast<char>('a' + run.kind);
    out += ':';
    for (uint32_t i = run.first; i < run.first + run.count; ++i)
      out += std::to_string(order.Order()[i]);
    out += ' ';
  }
  return out;
}

TEST(QuadOrder, QuadsJoinEarlierRunsOfTheirKindOnlyPastWhatTheyDoNotCover) {
  struct Case {
    std::vector<std::pair<char, char>> quads;
    std::string expected;
  } cases[] = {
      {{}, ""},
      // Apart: one run per kind (a new run goes as early as it may).
      {{{'a', '0'}, {'b', '1'}, {'a', '2'}, {'b', '3'}}, "b:13 a:02 "},
      // Each lies over the one before: the order stays.
      {{{'a', '0'}, {'b', '0'}, {'a', '0'}}, "a:0 b:1 a:2 "},
      // Buttons: a panel, an icon of its own and a label over both, twice. The second
      // icon's run goes in before the first label's, so both labels join.
      {{{'a', '0'}, {'b', '0'}, {'c', '0'}, {'a', '1'}, {'d', '1'}, {'c', '1'}},
       "a:03 d:4 b:1 c:25 "},
      // What may show anywhere holds everything after it back.
      {{{'a', '0'}, {'b', '*'}, {'a', '2'}}, "a:0 b:1 a:2 "},
      {{{'a', '0'}, {'a', '0'}, {'b', '1'}, {'a', '0'}}, "b:2 a:013 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Merged(c.quads), c.expected);
}

}  // namespace
