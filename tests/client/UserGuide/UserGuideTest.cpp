#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "MainWindow/MainMessages.h"
#include "SkinKit/DuiHelpers.h"
#include "UserGuide/CUserGuideDlg.h"
#include "UserGuide/CUserGuideDlg2.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace {

// A main window that records the guide's requests and whether the tip showed when each
// came.
class GuideMain : public plat::ui::Window {
 public:
  std::vector<int> requests;
  std::function<void(int)> onRequest;

  bool Make() {
    return CreateEx(0, L"GuideMain", L"", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {0, 0, 800, 560}, nullptr);
  }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM w, plat::LPARAM l) override {
    if (message == static_cast<plat::UINT>(mainmsg::kSecondGuide) ||
        message == static_cast<plat::UINT>(mainmsg::kFloatingWindow)) {
      requests.push_back(static_cast<int>(message));
      if (onRequest) onRequest(static_cast<int>(message));
      return 0;
    }
    return Window::WindowProc(message, w, l);
  }
};

std::wstring GuidePictures() { return plat::FromUtf8(plat::ProgramDir()) + L"/images/SuspensionImg/"; }

class UserGuideTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(main_.Make()); }
  void TearDown() override {
    main_.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  CtrlBase* Control(Skin& skin, const wchar_t* name) { return _GetCtrlBase(skin.GetResource(DUI_RES_CONTROL, name)); }

  GuideMain main_;
};

}  // namespace

// The tip's go button hides its panel and asks the main window for the full-screen guide
// before the click returns; its dismiss button closes the tip, then asks for the floating
// window.
TEST_F(UserGuideTest, TipAsksTheMainWindow) {
  auto skin = clienttest::OpenProgramSkin();
  ASSERT_TRUE(skin);
  {
    CUserGuideDlg tip(skin.get());
    ASSERT_TRUE(tip.Create(main_.GetSafeHwnd()));
    EXPECT_TRUE(plat::ui::IsWindowVisible(tip.GetSafeHwnd()));
    plat::ui::SaveWindowPng(main_.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/user_guide_tip.png");
    bool panelShownAtRequest = true;
    main_.onRequest = [&](int) {
      panelShownAtRequest = DuiSelect(Control(*skin, L"RssGuideForm"))->IsVisible() == DUI_TRUE;
    };
    plat::SendMessage(tip.GetSafeHwnd(), WM_DUI_CLICK,
                      reinterpret_cast<plat::WPARAM>(Control(*skin, L"RssGuideGoBtn")), 0);
    EXPECT_EQ(main_.requests, std::vector<int>{mainmsg::kSecondGuide});
    EXPECT_FALSE(panelShownAtRequest);
  }
  main_.requests.clear();
  CUserGuideDlg tip(skin.get());
  ASSERT_TRUE(tip.Create(main_.GetSafeHwnd()));
  bool tipShownAtRequest = true;
  main_.onRequest = [&](int) { tipShownAtRequest = plat::ui::IsWindowVisible(tip.GetSafeHwnd()) != plat::FALSE; };
  plat::SendMessage(tip.GetSafeHwnd(), WM_DUI_CLICK,
                    reinterpret_cast<plat::WPARAM>(Control(*skin, L"CancleGuideBtnRss")), 0);
  EXPECT_EQ(main_.requests, std::vector<int>{mainmsg::kFloatingWindow});
  EXPECT_FALSE(tipShownAtRequest);
}

// Without the form the tip is still made (empty) and clicks ask nothing.
TEST_F(UserGuideTest, TipWithoutFormIsEmpty) {
  CUserGuideDlg tip(nullptr);
  ASSERT_TRUE(tip.Create(main_.GetSafeHwnd()));
  plat::SendMessage(tip.GetSafeHwnd(), WM_DUI_CLICK, 0, 0);
  EXPECT_TRUE(main_.requests.empty());
}

// The full-screen guide covers the screen, topmost and half dark, with the picture and its
// buttons at the right; a mouse click on the picture keeps it, on the close or the go
// button ends it.
TEST_F(UserGuideTest, FullScreenGuideEndsByEitherButton) {
  constexpr int kW = 1280;
  constexpr int kH = 800;
  for (const int button : {CUserGuideDlg2::kCloseId, CUserGuideDlg2::kGoId}) {
    CUserGuideDlg2 guide(kW, kH, GuidePictures());
    plat::ui::RECT placed{};
    plat::DWORD exStyle = 0;
    bool endedByPicture = false;
    QTimer::singleShot(0, [&] {
      const plat::HWND hwnd = guide.GetSafeHwnd();
      plat::ui::GetWindowRect(hwnd, &placed);
      exStyle = plat::ui::GetWindowExStyle(hwnd);
      if (button == CUserGuideDlg2::kCloseId) {
        support::PumpPosted();
        plat::ui::SaveWindowPng(hwnd, plat::ui::ScreenshotDir() + "/user_guide_fullscreen.png");
      }
      auto clickOn = [&](int id) {
        const plat::ui::RECT r = guide.ButtonRect(id);
        const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(guide.Widget(), Qt::LeftButton, Qt::NoModifier, centre);
        support::PumpPosted();
      };
      clickOn(CUserGuideDlg2::kPictureId);
      endedByPicture = !guide.InModalLoop();
      clickOn(button);
    });
    EXPECT_EQ(guide.RunGuide(), plat::ui::IDOK) << button;
    EXPECT_FALSE(endedByPicture) << button;
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, kW);
    EXPECT_EQ(placed.bottom, kH);
    EXPECT_NE(exStyle & plat::ui::WS_EX_TOPMOST, 0u);
    EXPECT_NE(exStyle & plat::ui::WS_EX_LAYERED, 0u);
  }
}
