#include <gtest/gtest.h>

#include "PainterFixture.h"
#include "mfcctrl/Tips/CPainterTipView.h"

namespace {

using painter_test::RowsPainter;

class PainterTipViewTest : public painter_test::PainterFixture {
 protected:
  plat::POINT scroll{0, 0};
  CDrawBase* current = &painter;
  CPainterTipView tipView{[this] { return current; }, [this] { return scroll; }};
};

// The tip finds items through the painter's hit test and reads them from its view data
// while the data is loaded; without a painter there is nothing.
TEST_F(PainterTipViewTest, ItemsThroughThePainter) {
  Show("dff");
  ASSERT_TRUE(Attach());
  int index = -1;
  ASSERT_TRUE(tipView.HitTest(RowsPainter::Centre(2), &index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(tipView.HitTest({RowsPainter::kItemW + 2, 5}, &index));
  EXPECT_EQ(tipView.GetItemCount(), 3);
  EXPECT_EQ(tipView.GetViewKind(), 3);
  ASSERT_NE(tipView.GetTipItem(1), nullptr);
  EXPECT_EQ(tipView.GetTipItem(1)->Name, L"item 1");
  EXPECT_EQ(tipView.GetTipItem(3), nullptr);
  EXPECT_EQ(tipView.GetTipItem(-1), nullptr);

  data.SetReady(0);
  EXPECT_EQ(tipView.GetTipItem(1), nullptr);
  current = nullptr;
  EXPECT_FALSE(tipView.HitTest(RowsPainter::Centre(0), &index));
  EXPECT_EQ(tipView.GetItemCount(), 0);
}

}  // namespace
