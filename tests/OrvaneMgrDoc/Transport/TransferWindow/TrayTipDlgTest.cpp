#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "TipFakes.h"
#include "Transport/TransferWindow/CTrayTipDlg.h"
#include "Transport/TransportManager/TransferDoneNotice.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/StagedSkin.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

using namespace plat::skin;
using tipfakes::FakeTimers;
using tipfakes::FakeTipHost;

namespace {

const QColor kPdf(200, 30, 30);
const QColor kFolder(240, 190, 0);
const QColor kUnknown(90, 90, 90);

// A program folder with icons.ini and one-colour pictures in images/PICON.
void MakeProgramFolder(const support::TempDir& dir) {
  support::WriteFile(dir.File("icons.ini"), "[PIC_CONFIG]\n.pdf=pdf.png\nfolder=folder.png\nunknown=unknown.png\n");
  ASSERT_EQ(plat::MakeDirs(dir.File("images/PICON")), 0);
  for (const auto& [file, colour] : {std::pair{"pdf.png", kPdf}, {"folder.png", kFolder}, {"unknown.png", kUnknown}}) {
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.File(std::string("images/PICON/") + file))));
  }
}

class TrayTipDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin_);
    MakeProgramFolder(program_);
    host_.skin = skin_.get();
    host_.programDir = plat::FromUtf8(program_.Path());
  }
  void TearDown() override {
    tip_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CTrayTipDlg& Tip() {
    if (!tip_) {
      tip_ = std::make_unique<CTrayTipDlg>(host_, timers_);
      EXPECT_TRUE(tip_->Create());
    }
    return *tip_;
  }
  plat::HWND Hwnd() { return Tip().GetSafeHwnd(); }
  // Posts a notice as the transfer manager does and lets it be handled.
  void Notify(const std::wstring& name, int isFolder = 0) {
    auto* notice = new TransferDoneNotice{name, isFolder};
    ASSERT_TRUE(plat::PostOwnedMessage(Hwnd(), WM_TMGR_TRANSFER_DONE, 0, reinterpret_cast<plat::LPARAM>(notice), notice,
                                       [](void* record) { delete static_cast<TransferDoneNotice*>(record); }));
    ASSERT_TRUE(support::PumpPosted());
  }
  bool Visible() { return plat::ui::IsWindowVisible(Hwnd()) != plat::FALSE; }
  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }
  IDUIControlBase* Select(const wchar_t* name) {
    CtrlBase* control = Control(name);
    control->ctrl->SelectElement(control->id);
    return control->ctrl;
  }
  std::wstring Desc() { return Select(L"TipDescStatic")->GetText(); }
  // The colour in the middle of the file-type picture, as the tip paints now.
  QColor Logo() {
    const DuiRect r = Select(L"FileLogoObj")->GetRect();
    plat::ui::BufferDC shot(1, 1);
    EXPECT_TRUE(plat::ui::RenderWindow(Hwnd(), shot));
    return QColor(shot.Pixels().pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  void ClickOn(const wchar_t* name) {
    CtrlBase* control = Control(name);
    ASSERT_NE(control, nullptr);
    control->ctrl->SelectElement(control->id);
    const DuiRect r = control->ctrl->GetRect();
    const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* host = Tip().Widget();
    QWidget* target = host->childAt(point);
    if (target == nullptr) target = host;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
  }

  support::TempDir program_;
  std::unique_ptr<Skin> skin_;
  FakeTipHost host_;
  support::ManualClock clock_;
  FakeTimers timers_{clock_};
  std::unique_ptr<CTrayTipDlg> tip_;
};

}  // namespace

// A finished download shows its name and its type's picture in a tool window at the work
// area's bottom right, on top; it hides itself after 5 s. A screenshot goes to the screens
// folder.
TEST_F(TrayTipDlgTest, ShowsTheFinishedFileForFiveSeconds) {
  host_.workArea = {0, 0, 1280, 760};
  EXPECT_FALSE(Visible());
  EXPECT_NE(plat::ui::GetWindowExStyle(Hwnd()) & plat::ui::WS_EX_TOOLWINDOW, 0u);
  Notify(L"年度报告.pdf");
  ASSERT_TRUE(Visible());
  EXPECT_NE(plat::ui::GetWindowExStyle(Hwnd()) & plat::ui::WS_EX_TOPMOST, 0u);
  EXPECT_EQ(Desc(), L"年度报告.pdf");
  EXPECT_EQ(Logo(), kPdf);
  plat::ui::RECT placed{};
  ASSERT_TRUE(plat::ui::GetWindowRect(Hwnd(), &placed));
  EXPECT_EQ(placed.left, 1280 - 253);
  EXPECT_EQ(placed.top, 760 - 74);
  EXPECT_EQ(placed.right - placed.left, 251);
  EXPECT_EQ(placed.bottom - placed.top, 86);
  EXPECT_EQ(timers_.Period(CTrayTipDlg::kHideTimer), 5000u);
  plat::ui::SaveWindowPng(Hwnd(), plat::ui::ScreenshotDir() + "/tray_tip.png");

  timers_.Advance(4999);
  EXPECT_TRUE(Visible());
  timers_.Advance(1);
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(timers_.Running(CTrayTipDlg::kHideTimer));
}

// A second notice while the tip is up replaces its text and picture, and the tip still
// hides 5 s after it first appeared; the next notice shows it again for a full 5 s.
TEST_F(TrayTipDlgTest, SecondNoticeReplacesTheTipWithoutRestartingIt) {
  Notify(L"a.pdf");
  timers_.Advance(3000);
  Notify(L"照片", 1);
  EXPECT_EQ(Desc(), L"照片");
  EXPECT_EQ(Logo(), kFolder);
  timers_.Advance(2000);
  EXPECT_FALSE(Visible());

  Notify(L"b.pdf");
  timers_.Advance(4000);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Desc(), L"b.pdf");
  timers_.Advance(1000);
  EXPECT_FALSE(Visible());
}

// The picture follows the kind of the finished item; a picture that cannot be loaded
// leaves the last one, and the tip is still shown.
TEST_F(TrayTipDlgTest, PictureOfTheItemKind) {
  struct Case {
    const wchar_t* name;
    int isFolder;
    QColor logo;
  };
  const Case cases[] = {
      {L"报告.PDF", 0, kPdf},         {L"README", 0, kUnknown}, {L"song.flac", 0, kUnknown},
      {L"相册.pdf", 1, kFolder},       {L"archive.", 0, kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.name));
    Notify(c.name, c.isFolder);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Logo(), c.logo);
  }
  ASSERT_TRUE(std::filesystem::remove(program_.File("images/PICON/pdf.png")));
  Notify(L"x.pdf");
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Desc(), L"x.pdf");
  EXPECT_EQ(Logo(), kUnknown);
}

// With transfer tips off or the user interface locked no tip shows, whatever the notice.
TEST_F(TrayTipDlgTest, NoTipWhenOffOrLocked) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "tips off");
    host_.locked = locked;
    host_.tipsOn = locked;
    Notify(L"a.pdf");
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(timers_.Running(CTrayTipDlg::kHideTimer));
  }
  host_.locked = false;
  host_.tipsOn = true;
  plat::SendMessage(Hwnd(), WM_TMGR_TRANSFER_DONE, 0, 0);
  EXPECT_FALSE(Visible());
}

// The close button hides the tip and ends its timer; Enter and Esc do nothing.
TEST_F(TrayTipDlgTest, CloseButtonHidesEnterAndEscDoNot) {
  Notify(L"a.pdf");
  QTest::keyClick(Tip().Widget(), Qt::Key_Return);
  QTest::keyClick(Tip().Widget(), Qt::Key_Escape);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(timers_.Running(CTrayTipDlg::kHideTimer));
  ClickOn(L"TipCloseBtn");
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(timers_.Running(CTrayTipDlg::kHideTimer));
}

// Without a readable work area the tip goes to (0, 0); without the form, or without an
// icons.ini, the tip still shows, only emptier.
TEST_F(TrayTipDlgTest, MissingWorkAreaFormOrIcons) {
  host_.workAreaKnown = false;
  host_.programDir = L"/nonexistent-program-folder";
  host_.skin = nullptr;
  Notify(L"a.pdf");
  EXPECT_TRUE(Visible());
  plat::ui::RECT placed{};
  ASSERT_TRUE(plat::ui::GetWindowRect(Hwnd(), &placed));
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  timers_.Advance(5000);
  EXPECT_FALSE(Visible());
}
