// The pointer position: where SetCursorPos put it without a presentation,
// where the presentation says it is with one.
#include <gtest/gtest.h>

#include <vector>

#include "user/cursor.h"

namespace nuvrel::user {
namespace {

// Reports a fixed point and only records the moves asked of it. It does not follow them, so a
// position read from the presenter can't be confused with one that was just set.
class FakePointer : public PointerPresenter {
 public:
  POINT Position() override { return at; }
  void MoveTo(POINT position) override { moves.push_back(position); }
  POINT at{640, 700};
  std::vector<POINT> moves;
};

TEST(CursorTest, PositionComesFromThePresentationWhenThereIsOne) {
  ASSERT_TRUE(SetCursorPos(12, 34));
  POINT p{-1, -1};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);

  FakePointer pointer;
  PointerPresenter* previous = SetPointerPresenter(&pointer);
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 640);
  EXPECT_EQ(p.y, 700);
  ASSERT_TRUE(SetCursorPos(5, 6));
  ASSERT_EQ(pointer.moves.size(), 1u);
  EXPECT_EQ(pointer.moves[0].x, 5);
  EXPECT_EQ(pointer.moves[0].y, 6);
  SetPointerPresenter(previous);

  // The 5, 6 went to the presenter as a move, yet the cursor code kept it too: with the presenter
  // gone, x reads 5 and not the 12 from before.
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 5) << "without the presentation the last position set stays";
  SetLastError(0);
  EXPECT_FALSE(GetCursorPos(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
}

}  // namespace
}  // namespace nuvrel::user
