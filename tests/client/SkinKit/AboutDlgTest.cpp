#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "SkinKit/AboutDlg.h"
#include "SkinKit/DuiHelpers.h"
#include "SkinKitFixture.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/TempHome.h"

using namespace plat::skin;

namespace {

class FakeHost final : public IAboutHost {
 public:
  Skin* skin = nullptr;
  std::wstring version = L"1.5.0.33";
  plat::HWND iconWindow = nullptr;
  int trayCloses = 0;
  std::wstring webSite = L"http://site.test/";

  Skin* SkinObject() override { return skin; }
  void SetAppIcon(plat::HWND window) override { iconWindow = window; }
  std::wstring GetVersionText() override { return version; }
  void CloseTrayMenu() override { ++trayCloses; }
  std::wstring WebSiteAddress() override { return webSite; }
};

// The dialog with its web site opening recorded (or, with record false, done).
class TestAboutDlg : public CAboutDlg {
 public:
  using CAboutDlg::CAboutDlg;
  bool record = true;
  std::vector<std::wstring> opened;
  int cancels = 0;

  // DoModal with during() run from inside the modal loop.
  plat::ui::INT_PTR RunWith(const std::function<void()>& during) {
    QTimer::singleShot(0, [during] { during(); });
    return DoModal();
  }
  plat::LRESULT Click(CtrlBase* control) {
    return plat::SendMessage(GetSafeHwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(control), 0);
  }

 protected:
  void OpenWebSite(const std::wstring& address) override {
    opened.push_back(address);
    if (!record) CAboutDlg::OpenWebSite(address);
  }
  void OnCancel() override {
    ++cancels;
    CAboutDlg::OnCancel();
  }
};

class AboutDialog : public ::testing::Test {
 protected:
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // The control of the open dialog's form (the newest form of the skin).
  CtrlBase* Control(Skin& skin, const wchar_t* name) {
    return _GetCtrlBase(skin.GetResource(DUI_RES_CONTROL, name));
  }

  FakeHost host_;
};

}  // namespace

// A four-part version is shown without its build number; a shorter one is shown whole.
TEST_F(AboutDialog, VersionLosesOnlyItsBuildNumber) {
  for (const auto& [version, shown] : {std::pair<std::wstring, std::wstring>{L"1.5.0.33", L"1.5.0"},
                                       {L"1.0", L"1.0"}, {L"2.1.3", L"2.1.3"}, {L"7", L"7"}, {L"", L""},
                                       {L"1.5.0.", L"1.5.0"}}) {
    EXPECT_EQ(AboutVersion(version), shown) << version.size();
  }
}

// Without a skin, or with a skin lacking the form, no window is made and DoModal answers -1.
TEST_F(AboutDialog, NoSkinOrNoFormRefusesTheDialog) {
  TestAboutDlg dialog(host_);
  EXPECT_EQ(dialog.DoModal(), -1);
  skinkit::TestSkin fixture;
  fixture.Form("OtherDUI", "");
  auto skin = fixture.Open();
  host_.skin = skin.get();
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  EXPECT_EQ(host_.iconWindow, nullptr) << "initialisation never ran";
}

// The shipped form: the caption becomes the title, the version line shows the cut
// version, the icon is set, the dialog centres over the given window; OK closes it as
// cancel after closing the tray menu. A screenshot goes to the screens folder.
TEST_F(AboutDialog, ShowsTitleVersionAndClosesOnOk) {
  auto skin = skinkit::OpenProgramSkin();
  ASSERT_TRUE(skin);
  host_.skin = skin.get();
  skinkit::PaintCounter main;
  ASSERT_TRUE(main.CreateEx(0, L"MainWnd", L"", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {100, 100, 700, 500},
                            nullptr));
  TestAboutDlg dialog(host_);
  dialog.SetCentreWindow(main.GetSafeHwnd());
  std::wstring title, version;
  plat::ui::RECT placed{};
  const plat::ui::INT_PTR result = dialog.RunWith([&] {
    const plat::HWND hwnd = dialog.GetSafeHwnd();
    title = plat::ui::GetWindowText(hwnd);
    version = DuiGetControlText(Control(*skin, L"VersionStatic"));
    plat::ui::GetWindowRect(hwnd, &placed);
    plat::ui::SaveWindowPng(hwnd, plat::ui::ScreenshotDir() + "/about_dialog.png");
    dialog.Click(Control(*skin, L"OkBtn"));
  });
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  EXPECT_EQ(title, L"关于Tessaly管家");
  EXPECT_EQ(version, L"Tessaly管家V 1.5.0");
  EXPECT_NE(host_.iconWindow, nullptr);
  EXPECT_EQ(host_.trayCloses, 1);
  EXPECT_EQ((placed.left + placed.right) / 2, 400);
  EXPECT_EQ((placed.top + placed.bottom) / 2, 300);
  main.DestroyWindow();
}

// Asked again while it is open (the tray's "关于" a second time), the dialog only comes to
// the front: no second window, and the first still ends as cancel.
TEST_F(AboutDialog, SecondRequestWhileOpenMakesNoSecondWindow) {
  auto skin = skinkit::OpenProgramSkin();
  ASSERT_TRUE(skin);
  host_.skin = skin.get();
  TestAboutDlg dialog(host_);
  plat::HWND first = nullptr;
  plat::ui::INT_PTR again = -1;
  plat::HWND afterAgain = nullptr;
  const plat::ui::INT_PTR result = dialog.RunWith([&] {
    first = dialog.GetSafeHwnd();
    again = dialog.DoModal();
    afterAgain = dialog.GetSafeHwnd();
    dialog.Click(Control(*skin, L"OkBtn"));
  });
  EXPECT_EQ(again, 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(afterAgain, first);
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  EXPECT_EQ(dialog.cancels, 1);
}

// Every click first closes the tray menu; the close and OK buttons end the dialog, the web
// site link opens the site and keeps it, a null or other control does nothing more.
TEST_F(AboutDialog, ClicksActByControl) {
  auto skin = skinkit::OpenProgramSkin();
  ASSERT_TRUE(skin);
  host_.skin = skin.get();
  struct Case {
    const wchar_t* control;  // nullptr: a null control handle
    bool ends;
    bool opensSite;
  };
  const Case cases[] = {
      {L"CloseBtn", true, false}, {L"OkBtn", true, false}, {L"WebSiteBtn", false, true},
      {nullptr, false, false},    {L"LogoPic", false, false},
  };
  for (const Case& c : cases) {
    TestAboutDlg dialog(host_);
    host_.trayCloses = 0;
    int cancelsOfClick = 0;
    const plat::ui::INT_PTR result = dialog.RunWith([&] {
      dialog.Click(c.control ? Control(*skin, c.control) : nullptr);
      cancelsOfClick = dialog.cancels;
      if (cancelsOfClick == 0) plat::SendMessage(dialog.GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDOK, 0);
    });
    const std::wstring name = c.control ? c.control : L"(null)";
    EXPECT_EQ(cancelsOfClick, c.ends ? 1 : 0) << name.size();
    EXPECT_EQ(result, c.ends ? plat::ui::IDCANCEL : plat::ui::IDOK) << name.size();
    EXPECT_EQ(host_.trayCloses, 1) << name.size();
    ASSERT_EQ(dialog.opened.size(), c.opensSite ? 1u : 0u) << name.size();
    if (c.opensSite) {
      EXPECT_EQ(dialog.opened[0], host_.webSite);
    }
  }
}

// Without a web site setting, or with one that is no http or https address, the link
// opens nothing.
TEST_F(AboutDialog, WebSiteLinkNeedsAWebAddress) {
  auto skin = skinkit::OpenProgramSkin();
  ASSERT_TRUE(skin);
  host_.skin = skin.get();
  for (const wchar_t* address : {L"", L"file:///etc/passwd", L"javascript:alert(1)", L"-h", L"www.site.test",
                                 L"http://site.test/a b"}) {
    host_.webSite = address;
    TestAboutDlg dialog(host_);
    dialog.RunWith([&] {
      dialog.Click(Control(*skin, L"WebSiteBtn"));
      plat::SendMessage(dialog.GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDOK, 0);
    });
    EXPECT_TRUE(dialog.opened.empty()) << plat::ToUtf8(address);
  }
}

// The link hands the address to the desktop's opener, xdg-open, as its one argument.
TEST_F(AboutDialog, WebSiteLinkRunsTheDesktopsOpener) {
  auto skin = skinkit::OpenProgramSkin();
  ASSERT_TRUE(skin);
  host_.skin = skin.get();
  support::TempDir bin;
  const std::string opened = bin.File("opened");
  support::WriteFile(bin.File("xdg-open"), "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + opened + ".tmp\" && mv \"" +
                                               opened + ".tmp\" \"" + opened + "\"\n");
  ASSERT_EQ(::chmod(bin.File("xdg-open").c_str(), 0755), 0);
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (bin.Path() + ":" + path).c_str(), 1);
  host_.webSite = L"https://site.test/关于?a=1&b=2";
  TestAboutDlg dialog(host_);
  dialog.record = false;
  dialog.RunWith([&] {
    dialog.Click(Control(*skin, L"WebSiteBtn"));
    plat::SendMessage(dialog.GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDOK, 0);
  });
  ::setenv("PATH", path.c_str(), 1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::access(opened.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(support::ReadFile(opened), "1|" + plat::ToUtf8(host_.webSite));
}

// A real mouse click on the drawn close button ends the dialog.
TEST_F(AboutDialog, MouseClickOnCloseButtonEndsIt) {
  auto skin = skinkit::OpenProgramSkin();
  ASSERT_TRUE(skin);
  host_.skin = skin.get();
  TestAboutDlg dialog(host_);
  const plat::ui::INT_PTR result = dialog.RunWith(
      [&] { skinkit::ClickAt(dialog.Widget(), skinkit::Centre(Control(*skin, L"CloseBtn"))); });
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  EXPECT_EQ(host_.trayCloses, 1);
}

// A form without the named controls still shows: no title, no version, clicks do nothing;
// F1 is answered.
TEST_F(AboutDialog, MissingControlsAreSkipped) {
  skinkit::TestSkin fixture;
  fixture.Form("AboutDUI", R"(<static name="OtherStatic" rect="10,10,100,30" text="x"/>)");
  auto skin = fixture.Open();
  host_.skin = skin.get();
  TestAboutDlg dialog(host_);
  std::wstring title = L"unset";
  plat::LRESULT help = 0;
  const plat::ui::INT_PTR result = dialog.RunWith([&] {
    title = plat::ui::GetWindowText(dialog.GetSafeHwnd());
    dialog.Click(Control(*skin, L"OtherStatic"));
    help = plat::SendMessage(dialog.GetSafeHwnd(), 0x0053, 0, 0);
    plat::SendMessage(dialog.GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  EXPECT_EQ(title, L"");
  EXPECT_EQ(help, plat::TRUE);
  EXPECT_TRUE(dialog.opened.empty());
}
