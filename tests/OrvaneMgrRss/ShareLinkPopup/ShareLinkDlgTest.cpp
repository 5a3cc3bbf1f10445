#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "QrDialog/QRcodeDlg.h"
#include "ShareLinkPopup/ShareLinkDlg.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowStyles.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

// The subscription page as far as the pop-up sees it: it takes the QR picture's path.
class PageWindow : public plat::ui::Window {
 public:
  PageWindow() { CreateEx(0, L"RssPage", L"page", plat::ui::WS_POPUP, {0, 0, 200, 100}, nullptr); }
  std::vector<std::wstring> qrPaths;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message != WM_RSS_SHOW_QRCODE) return Window::WindowProc(message, wParam, lParam);
    qrPaths.push_back(*plat::AdoptRecord<std::wstring>(wParam));
    return 0;
  }
};

// A modal run with the user's acts done from inside its loop.
long long RunModal(const std::function<long long()>& modal, const std::function<void()>& during) {
  QTimer::singleShot(0, during);
  return modal();
}

void ClickAt(plat::ui::Window& window, QPoint point) {
  QTest::mouseClick(window.Widget(), Qt::LeftButton, Qt::NoModifier, point);
  support::PumpPosted();
}

std::string ZbarRead(const std::string& path) {
  const auto read = support::RunProgram({"zbarimg", "--quiet", "--raw", "-Sbinary", path});
  EXPECT_EQ(read.exitCode, 0) << "zbarimg (zbar-tools, scripts/deps) could not read " << path;
  return read.output;
}

class ShareLinkDlgTest : public ::testing::Test {
 protected:
  ShareLinkDlgTest() {
    settings.qzonePage = L"https://qzone.test/share";
    settings.sinaPage = L"https://sina.test/share.php";
    settings.tencentPage = L"https://tencent.test/index.php";
    fields = {L"读书会", L"第 1 期 & 50%", L"https://pub.test/acc/k7Q#pubfile/F0009",
              L"http://pub.orvane.example:7070/portal/pub/k7Q?path=F0009"};
    hooks.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return plat::ERROR_SUCCESS;
    };
    hooks.showError = [this](plat::HWND, const std::wstring& text) { errors.push_back(text); };
    hooks.picturePath = home.File("WeChatImage.bmp");
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Runs the pop-up over the page; during acts inside its modal loop.
  long long Run(const std::function<void(ShareLinkDlg&)>& during) {
    ShareLinkDlg dialog(settings, hooks);
    dialog.SetLink(fields, page.GetSafeHwnd());
    const long long result = RunModal([&] { return dialog.DoModal(nullptr); }, [&] { during(dialog); });
    support::PumpPosted();
    return result;
  }

  support::TempHome home;
  PageWindow page;
  sharelink::ShareLinkSettings settings;
  sharelink::ShareLinkFields fields;
  ShareLinkDlg::Hooks hooks;
  std::vector<std::string> opened;
  std::vector<std::wstring> errors;
};

}  // namespace

// Each outside target opens its page once with the encoded link and title, and ends the
// pop-up; nothing else happens.
TEST_F(ShareLinkDlgTest, OutsideTargetsOpenTheirPages) {
  const struct {
    QPoint button;
    sharelink::ShareTarget target;
  } cases[] = {
      {{75, 124}, sharelink::ShareTarget::kSina},
      {{199, 124}, sharelink::ShareTarget::kQzone},
      {{323, 124}, sharelink::ShareTarget::kTencent},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_EQ(Run([&](ShareLinkDlg& dialog) { ClickAt(dialog, c.button); }), plat::ui::IDCANCEL);
    EXPECT_EQ(opened, (std::vector<std::string>{plat::ToUtf8(sharelink::TargetAddress(c.target, fields, settings))}));
  }
  EXPECT_TRUE(page.qrPaths.empty());
  EXPECT_TRUE(errors.empty());
}

// A page setting that is no web address is not handed to the desktop.
TEST_F(ShareLinkDlgTest, OnlyWebPagesAreOpened) {
  settings.sinaPage = L"file:///etc/passwd";
  settings.qzonePage = L"-n http://qzone.test/share";
  EXPECT_EQ(Run([&](ShareLinkDlg& dialog) { ClickAt(dialog, {75, 124}); }), plat::ui::IDCANCEL);
  EXPECT_EQ(Run([&](ShareLinkDlg& dialog) { ClickAt(dialog, {199, 124}); }), plat::ui::IDCANCEL);
  EXPECT_TRUE(opened.empty());
}

// WeChat: the picture is written, the page is asked to show it, and the QR dialog shows it
// so that a scan of the screen reads the link; closing the dialog removes the picture.
TEST_F(ShareLinkDlgTest, WeChatShowsTheLinkAsQrCode) {
  std::string popupShot = plat::ui::ScreenshotDir() + "/rss_share_link_popup.png";
  EXPECT_EQ(Run([&](ShareLinkDlg& dialog) {
              support::SendMove(dialog.Widget(), {432, 124});
              EXPECT_TRUE(plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), popupShot));
              ClickAt(dialog, {432, 124});
            }),
            plat::ui::IDCANCEL);
  ASSERT_EQ(page.qrPaths, (std::vector<std::wstring>{plat::FromUtf8(hooks.picturePath)}));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(ZbarRead(hooks.picturePath), plat::ToUtf8(fields.qrUrl));

  QRcodeDlg qr(page.qrPaths[0]);
  const std::string shot = plat::ui::ScreenshotDir() + "/rss_qrcode_dialog.png";
  const long long result = RunModal([&] { return qr.DoModal(page.GetSafeHwnd()); },
                                    [&] {
                                      ASSERT_TRUE(plat::ui::SaveWindowPng(qr.GetSafeHwnd(), shot));
                                      ClickAt(qr, {258, 19});
                                    });
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  EXPECT_EQ(ZbarRead(shot), plat::ToUtf8(fields.qrUrl));
  EXPECT_FALSE(plat::FileExists(hooks.picturePath));
}

// No picture, no QR dialog: a link that fits no symbol, or a picture that cannot be written,
// tells the user instead and asks the page for nothing.
TEST_F(ShareLinkDlgTest, WeChatWithoutPictureTellsTheUser) {
  const struct {
    std::wstring qrUrl;
    std::string path;
  } cases[] = {
      {L"http://pub.orvane.example:7070/portal/pub/" + std::wstring(2954, L'k'), hooks.picturePath},
      {fields.qrUrl, home.File("no-such-folder/WeChatImage.bmp")},
  };
  for (const auto& c : cases) {
    fields.qrUrl = c.qrUrl;
    hooks.picturePath = c.path;
    errors.clear();
    EXPECT_EQ(Run([&](ShareLinkDlg& dialog) { ClickAt(dialog, {432, 124}); }), plat::ui::IDCANCEL);
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"二维码生成失败。"}));
    EXPECT_FALSE(plat::FileExists(c.path));
  }
  EXPECT_TRUE(page.qrPaths.empty());
}

// A press outside the buttons leaves the pop-up open; the close cross and "关闭" only close it.
TEST_F(ShareLinkDlgTest, CloseButtonsOnlyClose) {
  for (const QPoint close : {QPoint(478, 17), QPoint(444, 203)}) {
    bool openAfterBlankClick = false;
    EXPECT_EQ(Run([&](ShareLinkDlg& dialog) {
                ClickAt(dialog, {250, 60});
                openAfterBlankClick = plat::IsWindow(dialog.GetSafeHwnd()) && dialog.InModalLoop();
                ClickAt(dialog, close);
              }),
              plat::ui::IDCANCEL);
    EXPECT_TRUE(openAfterBlankClick);
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(page.qrPaths.empty());
  EXPECT_TRUE(errors.empty());
}
