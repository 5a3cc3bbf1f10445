#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowStyles.h"

using namespace skintest;

namespace {

const char* kPage = R"(
  <button name="Ok" rect="144,174,216,200" anchor="right bottom"/>
  <placeholder name="ViewHwndObj" rect="10,40,290,170" anchor="left right top bottom"/>)";

// A window of the window layer that records the kit's clicks.
class PageWindow : public plat::ui::Window {
 public:
  std::vector<WPARAM> clicks;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DUI_CLICK) clicks.push_back(wParam);
    return Window::WindowProc(message, wParam, lParam);
  }
};

class SkinWindowHost : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("Page", kPage, 300, 210);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    ASSERT_TRUE(page_.CreateEx(0, L"SkinPage", L"page", plat::ui::WS_POPUP, {0, 0, 100, 100}, nullptr));
    form_ = skin_->AttachForm(L"Page", page_.GetSafeHwnd());
    ASSERT_TRUE(form_);
    page_.Widget()->show();
  }
  void TearDown() override { page_.DestroyWindow(); }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  PageWindow page_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// A form attached by window handle takes the window's size and sends its clicks to the
// window's procedure.
TEST_F(SkinWindowHost, FormsOnWindowsOfTheWindowLayer) {
  EXPECT_EQ(form_->Window(), page_.GetSafeHwnd());
  EXPECT_EQ(page_.Widget()->size(), QSize(300, 210));
  CtrlBase* ok = Find(form_, L"Ok");
  Click(page_.Widget(), Centre(ok));
  EXPECT_EQ(page_.clicks, (std::vector<WPARAM>{reinterpret_cast<WPARAM>(ok)}));
}

// A window given to a placeholder sits on its rectangle, above the form, and follows it
// when the window resizes.
TEST_F(SkinWindowHost, PlaceholdersCarryChildWindows) {
  PageWindow view;
  ASSERT_TRUE(view.CreateEx(0, L"SkinView", L"view", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {0, 0, 10, 10},
                            nullptr));
  CtrlBase* holder = Find(form_, L"ViewHwndObj");
  On(holder).SetPlaceholderWindow(view.GetSafeHwnd());
  EXPECT_EQ(view.Widget()->parentWidget(), page_.Widget());
  EXPECT_EQ(view.Widget()->geometry(), QRect(10, 40, 280, 130));
  EXPECT_EQ(page_.Widget()->childAt(Centre(holder)), view.Widget());
  page_.Widget()->resize(400, 260);
  EXPECT_EQ(view.Widget()->geometry(), QRect(10, 40, 380, 180));
  On(holder).SetVisible(DUI_FALSE);
  EXPECT_TRUE(view.Widget()->isVisible()) << "the window's visibility stays its own";
  view.DestroyWindow();
}

// The form lives as long as the window: once the window is gone, its elements are no
// longer found among the skin's resources.
TEST_F(SkinWindowHost, TheFormGoesWithItsWindow) {
  EXPECT_TRUE(skin_->GetResource(DUI_RES_CONTROL, L"Ok"));
  page_.DestroyWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(skin_->GetResource(DUI_RES_CONTROL, L"Ok"), nullptr);
  EXPECT_EQ(skin_->AttachForm(L"Page", page_.GetSafeHwnd()), nullptr) << "no window any more";
}
