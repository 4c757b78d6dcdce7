#include "platform/sdl/touch_hold.h"

#include <gtest/gtest.h>

namespace qor::sdl {
namespace {

using A = PointerEvent::Action;
using Actions = std::vector<TouchHold::Action>;

// A finger's press waits: lifted or moved in time it is the primary press, held still
// for the long press it is the secondary one, and what follows keeps that button.
TEST(TouchHold, TellsATapADragAndALongPress) {
  {
    TouchHold hold;
    hold.down(100, 50, 1000);
    EXPECT_EQ(hold.dueAt(), 1000 + TouchHold::kLongPressMs);
    EXPECT_EQ(hold.at(1499), Actions{}) << "not yet due";
    EXPECT_EQ(hold.lifted(101, 50), (Actions{{A::Press, false, 100, 50}, {A::Release, false, 101, 50}}));
    EXPECT_EQ(hold.dueAt(), std::nullopt);
    EXPECT_EQ(hold.at(5000), Actions{}) << "a lifted finger's timer finds nothing";
  }
  {
    TouchHold hold;
    hold.down(100, 50, 1000);
    EXPECT_EQ(hold.moved(104, 53), Actions{}) << "a finger that stays put is still";
    EXPECT_EQ(hold.moved(108, 50), (Actions{{A::Press, false, 100, 50}, {A::Drag, false, 108, 50}}));
    EXPECT_EQ(hold.at(1600), Actions{}) << "a drag never turns into a long press";
    EXPECT_EQ(hold.lifted(120, 50), (Actions{{A::Release, false, 120, 50}}));
  }
  {
    TouchHold hold;
    hold.down(30, 40, 1000);
    EXPECT_EQ(hold.at(1500), (Actions{{A::Press, true, 30, 40}}));
    EXPECT_EQ(hold.at(1600), Actions{}) << "one press only";
    EXPECT_EQ(hold.moved(60, 40), (Actions{{A::Drag, true, 60, 40}}));
    EXPECT_EQ(hold.lifted(60, 40), (Actions{{A::Release, true, 60, 40}}));
  }
  {
    TouchHold hold;
    EXPECT_EQ(hold.moved(1, 1), Actions{}) << "no finger down";
    EXPECT_EQ(hold.lifted(1, 1), Actions{});
  }
}

}  // namespace
}  // namespace qor::sdl
