#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "manager/shell/states.h"

using namespace nuvrel::manager;

namespace {
using Shown = std::vector<std::pair<int, int>>;  // (context, id) of every ShowDriverError call

// What the report shows, leaving out the calls for ready states (ShowDriverError shows nothing for 1).
Shown Report(std::array<std::int32_t, 5> states) {
  Shown shown;
  ReportDriverStates(StateBlock{states}, [&](int context, int id) {
    if (id != 1) shown.emplace_back(context, id);
  });
  return shown;
}
}  // namespace

TEST(StateReport, FollowsTheReportRules) {
  struct Case {
    std::array<std::int32_t, 5> states;
    Shown expected;
  } cases[] = {
      {{1, 1, 1, 0, 5}, {}},                       // entries after the first 0 are not looked at
      {{-21, -21, 0, 0, 0}, {{1, -21}}},           // overall repeats card 1: only card 1's box
      {{-21, 1, 0, 0, 0}, {{0, -21}}},             // overall alone, with context 0
      {{-17, -21, -22, 0, 0}, {}},                 // kernel module not loaded: silent
      {{-27, -21, -21, 0, 0}, {{0, -27}}},         // wrong kernel module: one box, no card boxes
      {{0, 0, 0, 0, 0}, {}},                       // a failed hand-over keeps the zeros: nothing shown
      {{-7, 1, -25, -26, 1}, {{0, -7}, {2, -25}, {3, -26}}},
      {{1, -30, -31, -2, -3}, {{1, -30}, {2, -31}, {3, -2}, {4, -3}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Report(c.states), c.expected) << c.states[0] << "," << c.states[1];
}

TEST(StateReport, DecodesTheTwentyByteBlock) {
  unsigned char bytes[20] = {0x01, 0, 0, 0, 0xEB, 0xFF, 0xFF, 0xFF};  // 1, -21, 0, 0, 0
  StateBlock b = StateBlock::Decode(bytes);
  EXPECT_EQ(b.Overall(), 1);
  EXPECT_EQ(b.Card(1), -21);
  unsigned char out[20] = {};
  b.Encode(out);
  EXPECT_EQ(0, std::memcmp(bytes, out, 20));
}
