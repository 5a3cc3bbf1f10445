#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "SkinTestSupport.h"
#include "plat/Text.h"

using namespace skintest;

namespace {

const char* kDialog = R"(
  <container name="Title" rect="0,0,300,35" anchor="left right">
    <button name="Close" rect="263,7,291,27" anchor="right"/>
  </container>
  <button name="Ok" rect="144,174,216,200" anchor="right bottom"/>
  <button name="Cancel" rect="224,174,296,200" anchor="right bottom"/>
  <placeholder name="View" rect="10,40,290,170" anchor="left right top bottom"/>)";

// A form shown in a host widget, which starts at the form's design size.
class SkinPlacement : public ::testing::Test {
 protected:
  void Show(const std::string& body, int width, int height) {
    fixture_.Form("Dialog", body, width, height);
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

class SkinDialogPlacement : public SkinPlacement {
 protected:
  void SetUp() override { Show(kDialog, 300, 210); }
};

}  // namespace

// Each anchor set moves or stretches an element by how much its container grew; the
// design rectangle comes back from the moved one.
TEST_F(SkinPlacement, AnchorsFollowTheContainer) {
  const struct {
    const char* name;
    const char* anchor;
    DuiRect grown;  // in the window grown from 200 x 100 to 300 x 150
  } cases[] = {
      {"LeftTop", "left top", {10, 10, 50, 30}},
      {"RightTop", "right top", {110, 10, 150, 30}},
      {"Stretched", "left right top", {10, 10, 150, 30}},
      {"Centred", "hcenter top", {60, 10, 100, 30}},
      {"LeftBottom", "left bottom", {10, 60, 50, 80}},
      {"Tall", "left top bottom", {10, 10, 50, 80}},
      {"Middle", "left vcenter", {10, 35, 50, 55}},
      {"RightBottom", "right bottom", {110, 60, 150, 80}},
  };
  std::string body;
  for (const auto& c : cases) {
    body += std::string("<button name=\"") + c.name + "\" rect=\"10,10,50,30\" anchor=\"" + c.anchor + "\"/>";
  }
  ASSERT_NO_FATAL_FAILURE(Show(body, 200, 100));
  host_.resize(300, 150);
  for (const auto& c : cases) {
    CtrlBase* element = H(FromUtf8(c.name).c_str());
    EXPECT_EQ(On(element).GetRect(), c.grown) << c.anchor;
    On(element).SetRect(c.grown);
    EXPECT_EQ(On(element).GetLayout(), (DuiRect{10, 10, 50, 30})) << c.anchor;
  }
}

// When the window grows, anchored elements keep their distance to the edges they hold,
// nested ones too.
TEST_F(SkinDialogPlacement, ElementsFollowTheWindowsSize) {
  host_.resize(400, 260);
  EXPECT_EQ(On(H(L"Close")).GetRect(), (DuiRect{363, 7, 391, 27}));
  EXPECT_EQ(On(H(L"Ok")).GetRect(), (DuiRect{244, 224, 316, 250}));
  EXPECT_EQ(On(H(L"View")).GetRect(), (DuiRect{10, 40, 390, 220}));
  EXPECT_EQ(On(H(L"Ok")).GetLayout(), (DuiRect{144, 174, 216, 200})) << "the layout values stay";
}

// A rectangle set at one size keeps its anchoring when the window changes again.
TEST_F(SkinDialogPlacement, SetRectKeepsTheAnchors) {
  host_.resize(400, 260);
  On(H(L"Ok")).SetRect({200, 100, 240, 120});
  EXPECT_EQ(On(H(L"Ok")).GetRect(), (DuiRect{200, 100, 240, 120}));
  host_.resize(300, 210);
  EXPECT_EQ(On(H(L"Ok")).GetRect(), (DuiRect{100, 50, 140, 70}));
}

// The installer's move of OK into the place of cancel, through the layout values: left
// grows by 80 and right becomes left + 72.
TEST_F(SkinDialogPlacement, LayoutValuesMoveAnElement) {
  DuiRect layout = On(H(L"Ok")).GetLayout();
  layout.left += 80;
  layout.right = layout.left + 72;
  On(H(L"Ok")).SetLayout(layout);
  EXPECT_EQ(On(H(L"Ok")).GetRect(), On(H(L"Cancel")).GetRect());
}
