// The note client's download progress dialog over a scripted download, offscreen; its
// once-a-second timer runs on a manual clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NoteDownload/CCLoadInstFileDlg.h"
#include "plat/Text.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/StagedSkin.h"

using namespace plat::skin;
using State = INoteDownload::State;

namespace {

// A download whose progress the test sets; it counts what the dialog asks of it.
class FakeDownload final : public INoteDownload {
 public:
  bool startable = true;
  Progress progress;
  int starts = 0;
  int reads = 0;
  int cancels = 0;

  bool Start() override {
    ++starts;
    return startable;
  }
  Progress Read() override {
    ++reads;
    return progress;
  }
  void Cancel() override { ++cancels; }
};

class LoadInstFileDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin_);
    ASSERT_TRUE(owner_.CreateEx(0, L"Owner", L"主窗口", plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 200, 100}, nullptr));
  }
  void TearDown() override {
    owner_.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The dialog over the owner (or none), run modally with during() called from inside its
  // loop.
  plat::ui::INT_PTR Run(const std::function<void(CCLoadInstFileDlg&)>& during, bool owned = true) {
    CCLoadInstFileDlg dialog(download_, skin_.get(), timers_, clock_, owned ? owner_.GetSafeHwnd() : nullptr);
    QTimer::singleShot(0, [&] { during(dialog); });
    const plat::ui::INT_PTR result = dialog.DoModal();
    EXPECT_FALSE(timers_.Running(CCLoadInstFileDlg::kTickTimer));
    return result;
  }

  std::wstring Text(const wchar_t* name) {
    CtrlBase* control = _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name));
    if (control == nullptr) return L"(none)";
    control->ctrl->SelectElement(control->id);
    return control->ctrl->GetText();
  }
  // The texts a user reads: window, caption band, what, time left, button.
  std::vector<std::wstring> Shown(CCLoadInstFileDlg& dialog) {
    return {plat::ui::GetWindowText(dialog.GetSafeHwnd()), Text(L"CaptionStatic"), Text(L"NoteStatic"),
            Text(L"LeftStatic"), Text(L"CancelBtn")};
  }
  void ClickOn(CCLoadInstFileDlg& dialog, const wchar_t* name) {
    CtrlBase* control = _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name));
    ASSERT_NE(control, nullptr);
    control->ctrl->SelectElement(control->id);
    const DuiRect r = control->ctrl->GetRect();
    const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* host = dialog.Widget();
    QWidget* target = host->childAt(point);
    if (target == nullptr) target = host;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
  }
  // The share of the bar's width drawn in the band colour, from a screenshot.
  double BarFilled(CCLoadInstFileDlg& dialog, const std::string& file) {
    const std::string path = plat::ui::ScreenshotDir() + "/" + file;
    if (!plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), path)) return -1;
    const QImage shot(QString::fromStdString(path));
    CtrlBase* control = _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, L"DownloadProgress"));
    control->ctrl->SelectElement(control->id);
    const DuiRect r = control->ctrl->GetRect();
    int filled = 0;
    for (int x = r.left; x < r.right; ++x) filled += shot.pixelColor(x, (r.top + r.bottom) / 2) == QColor(0x6C, 0x00, 0xB6);
    return static_cast<double>(filled) / (r.right - r.left);
  }

  std::unique_ptr<Skin> skin_;
  plat::ui::Window owner_;
  FakeDownload download_;
  support::ManualClock clock_;
  support::FakeWindowTimers timers_{clock_};
};

}  // namespace

// The dialog opens with the download started, the bar empty and no estimate; it reads the
// download once a second, fills the bar and shows the time left once the speed over 1.5 s
// gives one; a finished download ends it with IDOK. Screenshots go to the screens folder.
TEST_F(LoadInstFileDlgTest, ShowsTheProgressAndEndsWhenDone) {
  std::vector<std::wstring> opened, running, done;
  double empty = -1, half = -1;
  const plat::ui::INT_PTR result = Run([&](CCLoadInstFileDlg& dialog) {
    opened = Shown(dialog);
    empty = BarFilled(dialog, "note_download_start.png");
    EXPECT_EQ(download_.starts, 1);
    EXPECT_EQ(timers_.Period(CCLoadInstFileDlg::kTickTimer), 1000u);
    download_.progress = {0, 200000, State::kRunning};
    timers_.Advance(1000);
    download_.progress.done = 20000;
    timers_.Advance(1000);
    download_.progress.done = 100000;
    timers_.Advance(2000);  // 80000 bytes in 2 s: the other 100000 take 2.5 s
    running = Shown(dialog);
    half = BarFilled(dialog, "note_download_progress.png");
    download_.progress = {200000, 200000, State::kSucceeded};
    timers_.Advance(1000);
    done = Shown(dialog);
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(opened, (std::vector<std::wstring>{L"正在下载......", L"正在下载......", L" 正在下载 Notara",
                                               L"剩余 --分--秒", L"取消"}));
  EXPECT_EQ(empty, 0.0);
  EXPECT_EQ(running, (std::vector<std::wstring>{L"正在下载......", L"正在下载......", L" 正在下载 Notara",
                                                L"剩余 2秒", L"取消"}));
  EXPECT_NEAR(half, 0.5, 0.02);
  EXPECT_EQ(done, (std::vector<std::wstring>{L"下载完成", L"下载完成", L"下载Notara成功！", L"剩余 0秒", L"取消"}));
  EXPECT_EQ(download_.reads, 5);
  EXPECT_EQ(download_.cancels, 0);
}

// A failed download, or one that did not start, shows "下载Notara失败！" with the button
// "确定" and waits for the user: later ticks change nothing, the button ends it with
// kFailed and nothing is cancelled.
TEST_F(LoadInstFileDlgTest, AFailureWaitsForTheUser) {
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started ? "failed" : "not started");
    download_ = FakeDownload();
    download_.startable = started;
    std::vector<std::wstring> failed;
    int readsThen = 0;
    const plat::ui::INT_PTR result = Run([&](CCLoadInstFileDlg& dialog) {
      download_.progress = {5000, 200000, State::kFailed};
      timers_.Advance(1000);
      failed = Shown(dialog);
      if (started) plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/note_download_failed.png");
      readsThen = download_.reads;
      timers_.Advance(5000);
      EXPECT_TRUE(plat::ui::IsWindowVisible(dialog.GetSafeHwnd()));
      ClickOn(dialog, L"CancelBtn");
    });
    EXPECT_EQ(result, CCLoadInstFileDlg::kFailed);
    EXPECT_EQ(failed, (std::vector<std::wstring>{L"下载完成", L"下载完成", L"下载Notara失败！", L"剩余 0秒", L"确定"}));
    EXPECT_EQ(download_.reads, readsThen);
    EXPECT_EQ(readsThen, started ? 1 : 0);
    EXPECT_EQ(download_.cancels, 0);
  }
}

// "取消", the close button and Esc stop the download and end the dialog with IDCANCEL; no
// tick comes after. Enter does nothing.
TEST_F(LoadInstFileDlgTest, CancelStopsTheDownload) {
  const std::vector<std::pair<const char*, std::function<void(CCLoadInstFileDlg&)>>> ways = {
      {"CancelBtn", [&](CCLoadInstFileDlg& d) { ClickOn(d, L"CancelBtn"); }},
      {"CloseBtn", [&](CCLoadInstFileDlg& d) { ClickOn(d, L"CloseBtn"); }},
      {"Esc", [](CCLoadInstFileDlg& d) { QTest::keyClick(d.Widget(), Qt::Key_Escape); }},
  };
  for (const auto& [name, cancel] : ways) {
    SCOPED_TRACE(name);
    download_ = FakeDownload();
    download_.progress = {1000, 200000, State::kRunning};
    bool afterEnter = false;
    const plat::ui::INT_PTR result = Run([&](CCLoadInstFileDlg& dialog) {
      timers_.Advance(1000);
      QTest::keyClick(dialog.Widget(), Qt::Key_Return);
      afterEnter = plat::ui::IsWindowVisible(dialog.GetSafeHwnd()) && download_.cancels == 0;
      cancel(dialog);
    });
    timers_.Advance(5000);
    EXPECT_EQ(result, plat::ui::IDCANCEL);
    EXPECT_TRUE(afterEnter) << "Enter ended the dialog";
    EXPECT_EQ(download_.cancels, 1);
    EXPECT_EQ(download_.reads, 1);
  }
}

// Without an owner nothing starts and nothing is read; without the form there is no dialog.
TEST_F(LoadInstFileDlgTest, NothingStartsWithoutOwnerOrForm) {
  EXPECT_EQ(Run([&](CCLoadInstFileDlg& dialog) {
              timers_.Advance(3000);
              QTest::keyClick(dialog.Widget(), Qt::Key_Escape);
            }, false),
            plat::ui::IDCANCEL);
  EXPECT_EQ(download_.starts, 0);
  EXPECT_EQ(download_.reads, 0);

  auto other = support::OpenStagedSkin("SampleSkin", "Sample.dui");
  ASSERT_TRUE(other);
  CCLoadInstFileDlg dialog(download_, other.get(), timers_, clock_, owner_.GetSafeHwnd());
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(download_.starts, 0);
}
