#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "plat/ui/Image.h"

using namespace skintest;

namespace {

const QColor kNormal(200, 0, 0);
const QColor kHot(0, 160, 0);
const QColor kPressed(0, 0, 200);
const QColor kDisabled(128, 128, 128);
const QColor kChecked(220, 200, 0);
const QColor kPicture(0, 180, 180);

const char* kImages = R"(
  <button name="Full" rect="10,10,50,30" image="n.png" hotImage="o.png" pressedImage="p.png" disabledImage="d.png"/>
  <button name="Plain" rect="60,10,100,30" image="n.png"/>
  <checkbox name="Check" rect="10,40,100,60" image="n.png" hotImage="o.png" checkedImage="c.png"/>
  <picture name="Pic" rect="110,10,150,50"/>
  <progress name="Bar" rect="0,90,100,100" background="#FFFFFF" bar="band" value="40"/>
  <container name="Band" rect="110,60,200,80" background="band"/>)";

class SkinImages : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Png("n.png", kNormal);
    fixture_.Png("o.png", kHot);
    fixture_.Png("p.png", kPressed);
    fixture_.Png("d.png", kDisabled);
    fixture_.Png("c.png", kChecked);
    fixture_.Png("pic.png", kPicture);
    fixture_.NamedImage("Pic.Normal", "pic.png");
    fixture_.Form("Images", kImages, 200, 100);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    form_ = skin_->AttachForm(L"Images", log_.Window(), &host_);
    ASSERT_TRUE(form_);
  }
  CtrlBase* H(const wchar_t* name) { return Find(form_, name); }
  QColor At(const wchar_t* name) { return PixelAt(&host_, Centre(H(name))); }
  // Where a check box's picture lies: at its left edge.
  QColor BoxOf(const wchar_t* name) { return PixelAt(&host_, QPoint(On(H(name)).GetRect().left + 5, Centre(H(name)).y())); }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  MessageLog log_;
  QWidget host_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// A button shows the picture of its state: normal, hot under the mouse, pressed while
// pressed and under the mouse, normal again when the pressed mouse leaves, disabled.
TEST_F(SkinImages, ButtonsShowThePictureOfTheirState) {
  const QPoint centre = Centre(H(L"Full"));
  EXPECT_EQ(At(L"Full"), kNormal);
  Mouse(&host_, QEvent::MouseMove, centre);
  EXPECT_EQ(At(L"Full"), kHot);
  Mouse(&host_, QEvent::MouseButtonPress, centre);
  EXPECT_EQ(At(L"Full"), kPressed);
  Mouse(&host_, QEvent::MouseMove, QPoint(5, 80));
  EXPECT_EQ(At(L"Full"), kNormal);
  Mouse(&host_, QEvent::MouseButtonRelease, QPoint(5, 80));
  On(H(L"Full")).SetEnabled(DUI_FALSE);
  EXPECT_EQ(At(L"Full"), kDisabled);
}

// A state's picture is read only when a control is first drawn in that state: a picture
// file written after the form was opened shows as it is then.
TEST_F(SkinImages, StatePicturesAreReadWhenFirstDrawn) {
  const QColor kLater(250, 120, 0);
  fixture_.Png("p.png", kLater);
  const QPoint centre = Centre(H(L"Full"));
  EXPECT_EQ(At(L"Full"), kNormal);
  Mouse(&host_, QEvent::MouseMove, centre);
  Mouse(&host_, QEvent::MouseButtonPress, centre);
  EXPECT_EQ(At(L"Full"), kLater);
  Mouse(&host_, QEvent::MouseButtonRelease, centre);
}

// A state without a picture of its own shows the normal one.
TEST_F(SkinImages, MissingStatesFallBackToNormal) {
  Mouse(&host_, QEvent::MouseMove, Centre(H(L"Plain")));
  EXPECT_EQ(At(L"Plain"), kNormal);
  On(H(L"Plain")).SetEnabled(DUI_FALSE);
  EXPECT_EQ(At(L"Plain"), kNormal);
}

// A checked box shows the checked look; a checked state without its own picture falls
// back to the checked normal one, never to the unchecked look.
TEST_F(SkinImages, CheckBoxesShowTheCheckedLook) {
  EXPECT_EQ(BoxOf(L"Check"), kNormal);
  On(H(L"Check")).SetCheck(DUI_TRUE);
  EXPECT_EQ(BoxOf(L"Check"), kChecked);
  Mouse(&host_, QEvent::MouseMove, Centre(H(L"Check")));
  EXPECT_EQ(BoxOf(L"Check"), kChecked);
  On(H(L"Check")).SetCheck(DUI_FALSE);
  EXPECT_EQ(BoxOf(L"Check"), kHot);
}

// Pictures and state pictures given by the program, from the skin's named images.
TEST_F(SkinImages, ImagesGivenByTheProgram) {
  ISkinObjResBase* picture = skin_->GetResource(DUI_RES_IMAGE, L"Pic.Normal");
  ASSERT_TRUE(picture);
  EXPECT_NE(At(L"Pic"), kPicture);
  On(H(L"Pic")).SetPicture(picture);
  EXPECT_EQ(At(L"Pic"), kPicture);
  On(H(L"Plain")).SetStateImage(DuiState::Hot, picture, DUI_FALSE);
  Mouse(&host_, QEvent::MouseMove, Centre(H(L"Plain")));
  EXPECT_EQ(At(L"Plain"), kPicture);
  On(H(L"Pic")).SetPicture(nullptr);
  EXPECT_NE(At(L"Pic"), kPicture);
}

// A picture the program loaded from a file shows like a skin image; a null one removes it.
TEST_F(SkinImages, PictureFromALoadedImage) {
  plat::ui::Image loaded;
  ASSERT_TRUE(loaded.Load(fixture_.Folder() + "/pic.png"));
  SetPictureImage(H(L"Pic"), loaded);
  EXPECT_EQ(At(L"Pic"), kPicture);
  SetPictureImage(H(L"Pic"), plat::ui::Image());
  EXPECT_NE(At(L"Pic"), kPicture);
  SetPictureImage(nullptr, loaded);
}

// A progress bar fills value percent of its width from the left, clamped to 0..100.
TEST_F(SkinImages, ProgressFillsItsShare) {
  const QColor band(0x6C, 0x00, 0xB6);
  struct Case {
    int value;
    int x;
    bool filled;
  };
  const Case cases[] = {{40, 35, true}, {40, 45, false}, {150, 98, true}, {-5, 1, false}, {0, 0, false}};
  for (const Case& c : cases) {
    On(H(L"Bar")).SetProgress(c.value);
    EXPECT_EQ(PixelAt(&host_, QPoint(c.x, 95)) == band, c.filled) << c.value << " at " << c.x;
  }
}

// Theme colours paint backgrounds.
TEST_F(SkinImages, ThemeColoursPaintBackgrounds) {
  EXPECT_EQ(At(L"Band"), QColor(0x6C, 0x00, 0xB6));
}
