#include <QWidget>
#include <gtest/gtest.h>

#include "Layout.h"
#include "SkinTestSupport.h"

using namespace skintest;
using plat::skin::Layout;

// Each anchor set moves or stretches an element by how much its container grew; the
// design rectangle comes back from the resolved one.
TEST(SkinLayout, AnchorsFollowTheContainer) {
  using namespace plat::skin;
  const QRect design(10, 10, 40, 20);
  const QSize designSize(200, 100);
  const QRect parent(5, 5, 300, 150);  // grown by 100 x 50
  struct Case {
    unsigned anchors;
    QRect expected;  // relative to the parent
  };
  const Case cases[] = {
      {kAnchorLeft | kAnchorTop, QRect(10, 10, 40, 20)},
      {kAnchorRight | kAnchorTop, QRect(110, 10, 40, 20)},
      {kAnchorLeft | kAnchorRight | kAnchorTop, QRect(10, 10, 140, 20)},
      {kAnchorTop, QRect(60, 10, 40, 20)},
      {kAnchorLeft | kAnchorBottom, QRect(10, 60, 40, 20)},
      {kAnchorLeft | kAnchorTop | kAnchorBottom, QRect(10, 10, 40, 70)},
      {kAnchorLeft, QRect(10, 35, 40, 20)},
      {kAnchorRight | kAnchorBottom, QRect(110, 60, 40, 20)},
  };
  for (const Case& c : cases) {
    const Layout layout{design, c.anchors};
    const QRect resolved = layout.Resolve(parent, designSize);
    EXPECT_EQ(resolved, c.expected.translated(5, 5)) << c.anchors;
    EXPECT_EQ(layout.Unresolve(resolved, parent, designSize), design) << c.anchors;
  }
}

namespace {

const char* kDialog = R"(
  <container name="Title" rect="0,0,300,35" anchor="left right">
    <button name="Close" rect="263,7,291,27" anchor="right"/>
  </container>
  <button name="Ok" rect="144,174,216,200" anchor="right bottom"/>
  <button name="Cancel" rect="224,174,296,200" anchor="right bottom"/>
  <placeholder name="View" rect="10,40,290,170" anchor="left right top bottom"/>)";

class SkinPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("Dialog", kDialog, 300, 210);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    form_ = skin_->AttachForm(L"Dialog", nullptr, &host_);
    ASSERT_TRUE(form_);
    host_.show();
  }
  CtrlBase* H(const wchar_t* name) { return Find(form_, name); }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  QWidget host_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// When the window grows, anchored elements keep their distance to the edges they hold,
// nested ones too.
TEST_F(SkinPlacement, ElementsFollowTheWindowsSize) {
  host_.resize(400, 260);
  EXPECT_EQ(On(H(L"Close")).GetRect(), (DuiRect{363, 7, 391, 27}));
  EXPECT_EQ(On(H(L"Ok")).GetRect(), (DuiRect{244, 224, 316, 250}));
  EXPECT_EQ(On(H(L"View")).GetRect(), (DuiRect{10, 40, 390, 220}));
  EXPECT_EQ(On(H(L"Ok")).GetLayout(), (DuiRect{144, 174, 216, 200})) << "the layout values stay";
}

// A rectangle set at one size keeps its anchoring when the window changes again.
TEST_F(SkinPlacement, SetRectKeepsTheAnchors) {
  host_.resize(400, 260);
  On(H(L"Ok")).SetRect({200, 100, 240, 120});
  EXPECT_EQ(On(H(L"Ok")).GetRect(), (DuiRect{200, 100, 240, 120}));
  host_.resize(300, 210);
  EXPECT_EQ(On(H(L"Ok")).GetRect(), (DuiRect{100, 50, 140, 70}));
}

// The installer's move of OK into the place of cancel, through the layout values: left
// grows by 80 and right becomes left + 72.
TEST_F(SkinPlacement, LayoutValuesMoveAnElement) {
  DuiRect layout = On(H(L"Ok")).GetLayout();
  layout.left += 80;
  layout.right = layout.left + 72;
  On(H(L"Ok")).SetLayout(layout);
  EXPECT_EQ(On(H(L"Ok")).GetRect(), On(H(L"Cancel")).GetRect());
}
