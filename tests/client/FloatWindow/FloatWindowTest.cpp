#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FloatFixture.h"
#include "FloatWindow/FloatCodes.h"
#include "PlugInContract/ModuleRecords.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

using namespace floatwnd;
using plat::POINT;
using plat::ui::RECT;

namespace {

constexpr int kNone = 0;

bool Visible(plat::HWND hwnd) { return plat::ui::IsWindowVisible(hwnd) != 0; }

void Send(plat::HWND hwnd, plat::UINT message, plat::UINT flags, POINT at) {
  plat::SendMessage(hwnd, message, flags, plat::ui::MAKELPARAM(at.x, at.y));
}

void PostSummary(plat::HWND hwnd, int count, const std::wstring& text) {
  auto record = std::make_unique<TransferSummary>();
  record->count = count;
  for (std::size_t i = 0; i < text.size() && i < kTransferTextUnits; ++i) record->text[i] = text[i];
  ASSERT_TRUE(plat::PostOwnedMessage(hwnd, floatcode::kMsgTransferSummary, std::move(record)));
  ASSERT_TRUE(support::PumpPosted());
}

// Files of every kind a drop may carry.
class DropFiles {
 public:
  DropFiles() {
    File("a.txt");
    File("b.txt");
    File("文件 一.doc");
    File(".hidden.txt");
    ::mkdir(dir_.File("folder").c_str(), 0700);
    ::mkdir(dir_.File("$$VDShellExDownload").c_str(), 0700);
    EXPECT_EQ(::symlink(dir_.File("a.txt").c_str(), dir_.File("link").c_str()), 0);
    EXPECT_EQ(::mkfifo(dir_.File("pipe").c_str(), 0600), 0);
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  std::wstring WPath(const std::string& name) const { return plat::FromUtf8(dir_.File(name)); }
  std::string Uri(const std::string& name) const { return FileUri(dir_.File(name)); }

 private:
  void File(const std::string& name) { std::ofstream(dir_.File(name)) << "x"; }
  support::TempDir dir_;
};

}  // namespace

// A drop reaches the module as one request: valid lists as an upload into the root with its
// usage event; lists failing the window's checks as a drop for the module to check; entries
// that are not local files never reach it and are named in a notice. The drag tip shows
// only for drops that will upload.
TEST_F(FloatTest, DropReachesTheModuleAsOneRequest) {
  const DropFiles f;
  const struct {
    const char* what;
    std::string uris;
    int code;
    std::vector<std::wstring> paths;
    bool notice;
  } cases[] = {
      {"files and a folder",
       f.Uri("a.txt") + "\r\n" + f.Uri("b.txt") + "\r\n" + f.Uri("folder") + "\r\n",
       floatcode::kUploadToRoot,
       {f.WPath("a.txt"), f.WPath("b.txt"), f.WPath("folder")},
       false},
      {"encoded Chinese name", f.Uri("文件 一.doc"), floatcode::kUploadToRoot, {f.WPath("文件 一.doc")}, false},
      {"a hidden file and a valid one",
       f.Uri(".hidden.txt") + "\r\n" + f.Uri("a.txt"),
       floatcode::kUploadDropped,
       {f.WPath(".hidden.txt"), f.WPath("a.txt")},
       false},
      {"virtual download folder", f.Uri("$$VDShellExDownload"), floatcode::kUploadDropped,
       {f.WPath("$$VDShellExDownload")}, false},
      {"symbolic link", f.Uri("link"), floatcode::kUploadDropped, {f.WPath("link")}, false},
      {"named pipe", f.Uri("pipe"), floatcode::kUploadDropped, {f.WPath("pipe")}, false},
      {"the root folder", "file:///", floatcode::kUploadDropped, {L"/"}, false},
      {"web address only", "https://example.com/a.txt", kNone, {}, true},
      {"file and web address", f.Uri("a.txt") + "\r\nhttps://example.com/a.txt", floatcode::kUploadDropped,
       {f.WPath("a.txt")}, true},
      {"nothing but a comment", "# empty\r\n", kNone, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host_.moduleCalls.clear();
    host_.usage.clear();
    host_.notices.clear();
    DragEnter(c.uris);
    EXPECT_EQ(Visible(dlg_->ToolTip().GetHwnd()), c.code == floatcode::kUploadToRoot);
    Drop(c.uris);
    EXPECT_EQ(dlg_->DragState(), 1);
    EXPECT_FALSE(dlg_->DragHover());
    EXPECT_FALSE(Visible(dlg_->ToolTip().GetHwnd()));
    if (c.code == kNone) {
      EXPECT_TRUE(host_.moduleCalls.empty());
    } else {
      ASSERT_EQ(host_.moduleCalls.size(), 1u);
      EXPECT_EQ(host_.moduleCalls[0].code, c.code);
      EXPECT_EQ(host_.moduleCalls[0].w, c.code == floatcode::kUploadDropped ? 1u : 0u);
      EXPECT_EQ(host_.moduleCalls[0].paths, c.paths);
    }
    const bool uploaded = c.code == floatcode::kUploadToRoot;
    EXPECT_EQ(host_.usage, uploaded ? std::vector<std::wstring>{L"Mgr.SuspengsionDlg.Upload"}
                                    : std::vector<std::wstring>{});
    ASSERT_EQ(host_.notices.size(), c.notice ? 1u : 0u);
    if (c.notice) {
      EXPECT_NE(host_.notices[0].find(L"https://example.com/a.txt"), std::wstring::npos);
    }
  }
}

// A drop from another program may come without the list its drag offered on entering (as
// under X11): the entered list goes up; a drag that left takes its list along.
TEST_F(FloatTest, DropWithoutDataUploadsTheEnteredList) {
  const DropFiles f;
  DragEnter(f.Uri("a.txt") + "\r\n" + f.Uri("文件 一.doc"));
  Drop("");
  ASSERT_EQ(host_.moduleCalls.size(), 1u);
  EXPECT_EQ(host_.moduleCalls[0].code, floatcode::kUploadToRoot);
  EXPECT_EQ(host_.moduleCalls[0].paths, (std::vector<std::wstring>{f.WPath("a.txt"), f.WPath("文件 一.doc")}));

  host_.moduleCalls.clear();
  DragEnter(f.Uri("a.txt"));
  DragLeave();
  QMimeData none;
  QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &none, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dlg_->Widget(), &drop);
  EXPECT_FALSE(drop.isAccepted());
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_TRUE(host_.moduleCalls.empty());
}

// The drop takes the list of the enter without asking the source again: a source that quit
// once it had sent the drop would hold the window up to Qt's time-out.
TEST_F(FloatTest, DropTakesTheListOfTheEnter) {
  class CountedUris final : public QMimeData {
   public:
    explicit CountedUris(QByteArray uris) : uris_(std::move(uris)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    mutable int asked = 0;

   protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
      if (type != QStringLiteral("text/uri-list")) return {};
      ++asked;
      return uris_;
    }

   private:
    QByteArray uris_;
  };
  const DropFiles f;
  CountedUris data(QByteArray::fromStdString(f.Uri("文件 一.doc")));
  QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dlg_->Widget(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  const int askedAtEnter = data.asked;
  QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dlg_->Widget(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(data.asked, askedAtEnter) << "the drop asked the source again";
  ASSERT_TRUE(support::PumpPosted());
  ASSERT_EQ(host_.moduleCalls.size(), 1u);
  EXPECT_EQ(host_.moduleCalls[0].paths, std::vector<std::wstring>{f.WPath("文件 一.doc")});
}

// While the module runs its own drag (accept flag 0) even a valid drop goes to the module
// to decide; the flag back at 1 uploads again.
TEST_F(FloatTest, RefusingDropsHandsThemToTheModule) {
  const DropFiles f;
  plat::SendMessage(Hwnd(), floatcode::kMsgAcceptDrops, 0, 0);
  EXPECT_FALSE(dlg_->AcceptsDrops());
  DragEnter(f.Uri("a.txt"));
  EXPECT_FALSE(Visible(dlg_->ToolTip().GetHwnd()));
  Drop(f.Uri("a.txt"));
  plat::SendMessage(Hwnd(), floatcode::kMsgAcceptDrops, 1, 0);
  DragEnter(f.Uri("a.txt"));
  Drop(f.Uri("a.txt"));
  ASSERT_EQ(host_.moduleCalls.size(), 2u);
  EXPECT_EQ(host_.moduleCalls[0].code, floatcode::kUploadDropped);
  EXPECT_EQ(host_.moduleCalls[1].code, floatcode::kUploadToRoot);
}

// The drag tip names the target beside the cursor and follows it, whole inside the work
// area; leaving hides it. A valid drag held over the window opens the file-manager page at
// the root when its timer fires; after the drag left, a late tick does nothing.
TEST_F(FloatTest, ValidDragShowsTheTargetAndOpensTheRootAfterItsTimer) {
  const DropFiles f;
  const RECT window = WindowRect();
  DragEnter(f.Uri("a.txt"), {20, 30});
  DUI2014::CSuspToolTip& tip = dlg_->ToolTip();
  EXPECT_EQ(dlg_->DragState(), 2);
  ASSERT_TRUE(Visible(tip.GetHwnd()));
  EXPECT_EQ(tip.m_nMode, DUI2014::CSuspToolTip::kModeDrag);
  EXPECT_EQ(tip.DragText(), L"我的文件夹");
  RECT at;
  plat::ui::GetWindowRect(tip.GetHwnd(), &at);
  EXPECT_EQ(at.left, window.left + 20 + 10);
  EXPECT_EQ(at.top, window.top + 30 + 10);
  EXPECT_TRUE(plat::ui::SaveWindowPng(tip.GetHwnd(), plat::ui::ScreenshotDir() + "/FloatWindow_dragtip.png"));

  DragMove({50, 60});
  EXPECT_EQ(dlg_->DragState(), 3);
  plat::ui::GetWindowRect(tip.GetHwnd(), &at);
  EXPECT_EQ(at.left, window.left + 50 + 10);
  EXPECT_EQ(at.top, window.top + 60 + 10);
  // Near the work area's right edge the tip goes left of the cursor, whole on the screen.
  const plat::LONG nearEdge = host_.workArea.right - window.left - 20;
  DragMove({nearEdge, 60});
  plat::ui::GetWindowRect(tip.GetHwnd(), &at);
  EXPECT_EQ(at.right, window.left + nearEdge - 10);
  EXPECT_EQ(at.top, window.top + 60 + 10);

  plat::SendMessage(Hwnd(), plat::WM_TIMER, CSuspensionDlg::kDragHoverTimer, 0);
  ASSERT_EQ(host_.shows.size(), 1u);
  EXPECT_EQ(host_.shows[0].command, plat::ui::SW_SHOW);
  EXPECT_EQ(host_.shows[0].page, 3);

  DragLeave();
  EXPECT_EQ(dlg_->DragState(), 1);
  EXPECT_FALSE(dlg_->DragHover());
  EXPECT_FALSE(Visible(tip.GetHwnd()));
  plat::SendMessage(Hwnd(), plat::WM_TIMER, CSuspensionDlg::kDragHoverTimer, 0);
  EXPECT_EQ(host_.shows.size(), 1u);
  EXPECT_TRUE(host_.moduleCalls.empty());
}

// A refused drag starts no timer: its tick opens nothing. With the tray menu open from the
// window, a valid drag shows no tip.
TEST_F(FloatTest, RefusedDragOrOpenMenuShowNoTip) {
  const DropFiles f;
  DragEnter(f.Uri(".hidden.txt"));
  EXPECT_FALSE(dlg_->DragHover());
  plat::SendMessage(Hwnd(), plat::WM_TIMER, CSuspensionDlg::kDragHoverTimer, 0);
  EXPECT_TRUE(host_.shows.empty());
  DragLeave();

  host_.menuKind = floatcode::kTrayMenuKind;
  host_.menuVisible = true;
  DragEnter(f.Uri("a.txt"));
  EXPECT_TRUE(dlg_->DragHover());
  EXPECT_FALSE(Visible(dlg_->ToolTip().GetHwnd()));
}

// The window shows the module's transfer text only while the count is above 0 and the text
// is not empty; otherwise its prompt. The text is read within the record's array.
TEST_F(FloatTest, SummaryReplacesThePromptWhileTransferring) {
  const std::wstring full(kTransferTextUnits, L'传');
  const struct {
    int count;
    std::wstring text;
    std::wstring shown;
  } cases[] = {
      {2, L"正在上传 2 个文件", L"正在上传 2 个文件"},
      {0, L"正在上传", L"拖拽上传"},
      {3, L"", L"拖拽上传"},
      {1, full, full},
      {0, L"", L"拖拽上传"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    PostSummary(Hwnd(), c.count, c.text);
    EXPECT_EQ(dlg_->TransferCount(), c.count);
    EXPECT_EQ(dlg_->ShownText(), c.shown);
    plat::ui::RecordingDC dc;
    dlg_->DrawFace(dc);
    const auto texts = dc.CallsOf(plat::ui::DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.text, c.shown);
    EXPECT_EQ(texts[0].text.bounds, (RECT{6, 62, 124, 92}));
    EXPECT_EQ(texts[0].text.font.Height(), -10);
    EXPECT_EQ(texts[0].text.color.ToRgb(), plat::ui::RGB(0x36, 0x36, 0x36));
  }
}

// The transfer text without a speed fits whole in the window's text area, uncut.
TEST_F(FloatTest, TransferTextFitsUncut) {
  PostSummary(Hwnd(), 1, L"正在传输1个文件");
  plat::ui::RecordingDC recorded;
  dlg_->DrawFace(recorded);
  const auto texts = recorded.CallsOf(plat::ui::DrawCall::Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  plat::ui::BufferDC measure(1, 1);
  measure.SelectFont(texts[0].text.font);
  EXPECT_LE(measure.GetTextExtent(L"正在传输1个文件").cx, plat::ui::Width(texts[0].text.bounds)) << "cut with \"...\"";
  plat::ui::SaveWindowPng(Hwnd(), plat::JoinPath(plat::ui::ScreenshotDir(), "float-transfer-text.png"));
}

// Dragging the window by the left button follows the cursor, kept inside the work area; a
// drag does not touch the tray menu, a plain click hides it.
TEST_F(FloatTest, DraggingKeepsTheWindowInsideTheWorkArea) {
  host_.workArea = RECT{0, 0, 800, 560};
  const POINT grab{20, 30};
  const struct {
    POINT cursor;
    POINT topLeft;
  } cases[] = {
      {{300, 200}, {280, 170}},  {{-50, -40}, {0, 0}},    {{900, 700}, {670, 464}},
      {{795, 100}, {670, 70}},   {{100, 580}, {80, 464}}, {{20, 30}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursor.x * 10000 + c.cursor.y);
    Send(Hwnd(), plat::WM_LBUTTONDOWN, plat::ui::MK_LBUTTON, grab);
    const RECT before = WindowRect();
    Send(Hwnd(), plat::WM_MOUSEMOVE, plat::ui::MK_LBUTTON, {c.cursor.x - before.left, c.cursor.y - before.top});
    const RECT after = WindowRect();
    Send(Hwnd(), plat::WM_LBUTTONUP, 0, {c.cursor.x - after.left, c.cursor.y - after.top});
    EXPECT_EQ(after.left, c.topLeft.x);
    EXPECT_EQ(after.top, c.topLeft.y);
    EXPECT_EQ(plat::ui::Width(after), CSuspensionDlg::kWidth);
    EXPECT_EQ(plat::ui::Height(after), CSuspensionDlg::kHeight);
  }
  EXPECT_TRUE(host_.menuRequests.empty());
  EXPECT_EQ(plat::ui::GetCapture(), nullptr);

  Send(Hwnd(), plat::WM_LBUTTONDOWN, plat::ui::MK_LBUTTON, grab);
  Send(Hwnd(), plat::WM_LBUTTONUP, 0, grab);
  ASSERT_EQ(host_.menuRequests.size(), 1u);
  EXPECT_FALSE(host_.menuRequests[0].show);
}

// A work area that leaves a panel at the top and the right keeps the start place and the
// drag inside it.
TEST_F(FloatTest, StartPlaceAndDragFollowAShiftedWorkArea) {
  dlg_.reset();
  host_.workArea = RECT{0, 100, 600, 500};
  dlg_ = std::make_unique<CSuspensionDlg>(host_, clock_);
  ASSERT_TRUE(dlg_->Create());
  RECT rect = WindowRect();
  EXPECT_LE(rect.right, 600);
  EXPECT_EQ(rect.top, 100);
  Send(Hwnd(), plat::WM_LBUTTONDOWN, plat::ui::MK_LBUTTON, {5, 5});
  Send(Hwnd(), plat::WM_MOUSEMOVE, plat::ui::MK_LBUTTON, {-500, -500});
  rect = WindowRect();
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 100);
  Send(Hwnd(), plat::WM_LBUTTONUP, 0, {5, 5});
}

// A right click drops the armed tip and asks the tray for its menu at the cursor's screen
// point with the floating window's kind; a double click then closes it before acting, and a
// plain click closes it.
TEST_F(FloatTest, RightClickOpensTheTrayMenuAtTheCursor) {
  const RECT window = WindowRect();
  // The cursor as the screen has it, not the event's point mapped by the window's own idea
  // of its place, which can lag after the lock hid and brought the window back.
  QCursor::setPos(window.left + 40, window.top + 30);
  Send(Hwnd(), plat::WM_MOUSEMOVE, 0, {15, 25});
  ASSERT_TRUE(dlg_->ToolTip().IsPending()) << "resting armed the tip";
  Send(Hwnd(), plat::WM_RBUTTONDOWN, plat::ui::MK_RBUTTON, {15, 25});
  Send(Hwnd(), plat::WM_RBUTTONUP, 0, {15, 25});
  EXPECT_FALSE(dlg_->ToolTip().IsPending()) << "the tip would show over the menu";
  ASSERT_EQ(host_.menuRequests.size(), 1u);
  EXPECT_TRUE(host_.menuRequests[0].show);
  EXPECT_EQ(host_.menuRequests[0].point.x, window.left + 40);
  EXPECT_EQ(host_.menuRequests[0].point.y, window.top + 30);
  EXPECT_EQ(host_.menuRequests[0].kind, 4);

  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {15, 25});
  ASSERT_EQ(host_.menuRequests.size(), 2u);
  EXPECT_FALSE(host_.menuRequests[1].show);
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {15, 25});
  EXPECT_EQ(host_.menuRequests.size(), 2u);
}

// A double click with the main window in front hides every client window but the floating
// and the device-scan window; the next brings them back, last hidden first, the main window
// shown, and records the usage event.
TEST_F(FloatTest, DoubleClickHidesTheClientAndBringsItBack) {
  AppWindow& settings = AddWindow(L"设置");
  AppWindow& scan = AddWindow(L"外部存储介质扫描窗");
  plat::SetWindowLongPtr(scan.Hwnd(), plat::GWLP_USERDATA, floatcode::kDeviceScanUserData);
  AppWindow& hiddenBefore = AddWindow(L"关于");
  plat::ui::ShowWindow(hiddenBefore.Hwnd(), plat::ui::SW_HIDE);
  EXPECT_EQ(plat::GetWindowLongPtr(Hwnd(), plat::GWLP_USERDATA), floatcode::kFloatUserData);

  MainInFront();
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  EXPECT_FALSE(Visible(mainWnd_->Hwnd()));
  EXPECT_FALSE(Visible(settings.Hwnd()));
  EXPECT_TRUE(Visible(scan.Hwnd()));
  EXPECT_TRUE(Visible(Hwnd()));
  EXPECT_TRUE(host_.usage.empty());

  MainInFront();
  shows_.clear();
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  EXPECT_EQ(shows_, (std::vector<std::wstring>{L"设置", L"Tessaly管家"}));
  EXPECT_TRUE(Visible(scan.Hwnd()));
  EXPECT_FALSE(Visible(hiddenBefore.Hwnd()));
  EXPECT_EQ(host_.usage, std::vector<std::wstring>{L"Mgr.SuspengsionDlg.OpenMgr"});
}

// The main window hidden by itself (closed to the tray) is shown by a double click; a
// minimised one in front is restored with the windows hidden before.
TEST_F(FloatTest, DoubleClickShowsOrRestoresTheMainWindow) {
  plat::ui::ShowWindow(mainWnd_->Hwnd(), plat::ui::SW_HIDE);
  MainInFront();
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  EXPECT_TRUE(Visible(mainWnd_->Hwnd()));

  AppWindow& other = AddWindow(L"传输");
  MainInFront();
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  ASSERT_FALSE(Visible(other.Hwnd()));
  plat::ui::ShowWindow(mainWnd_->Hwnd(), plat::ui::SW_MINIMIZE);
  MainInFront();
  ASSERT_TRUE(host_.front.visible && host_.front.minimised);
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  EXPECT_FALSE(plat::ui::IsIconic(mainWnd_->Hwnd()));
  EXPECT_TRUE(Visible(other.Hwnd()));
}

// Hidden while minimised, a window comes back minimised, but the main window comes back
// restored.
TEST_F(FloatTest, MinimisedWindowsComeBackAsTheMainWindowNeeds) {
  AppWindow& transfers = AddWindow(L"传输");
  plat::ui::ShowWindow(transfers.Hwnd(), plat::ui::SW_MINIMIZE);
  MainInFront();
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  ASSERT_FALSE(Visible(transfers.Hwnd()));
  plat::ui::ShowWindow(mainWnd_->Hwnd(), plat::ui::SW_SHOWMINIMIZED);
  plat::ui::ShowWindow(mainWnd_->Hwnd(), plat::ui::SW_HIDE);
  MainInFront();
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  EXPECT_TRUE(Visible(transfers.Hwnd()));
  EXPECT_TRUE(plat::ui::IsIconic(transfers.Hwnd()));
  EXPECT_TRUE(Visible(mainWnd_->Hwnd()));
  EXPECT_FALSE(plat::ui::IsIconic(mainWnd_->Hwnd()));
}

// With the log-in window in front a double click shows it; while locked it changes nothing.
TEST_F(FloatTest, DoubleClickShowsTheLoginWindowAndLeavesALockAlone) {
  AppWindow& login = AddWindow(L"登录");
  plat::ui::ShowWindow(login.Hwnd(), plat::ui::SW_HIDE);
  host_.front = FrontWindow{FrontWindow::kLogin, login.Hwnd(), false, false};
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  EXPECT_TRUE(Visible(login.Hwnd()));

  host_.front = FrontWindow{FrontWindow::kLocked, nullptr, true, false};
  Send(Hwnd(), plat::WM_LBUTTONDBLCLK, plat::ui::MK_LBUTTON, {10, 10});
  EXPECT_TRUE(Visible(login.Hwnd()));
  EXPECT_TRUE(Visible(mainWnd_->Hwnd()));
  EXPECT_TRUE(host_.usage.empty());
}

// Resting over the window arms the two-line tip, sized for its lines and drawn a line per
// row; with the tray menu open from the window, or while a drag runs, it is not armed.
TEST_F(FloatTest, HoverTipExplainsTheWindow) {
  DUI2014::CSuspToolTip& tip = dlg_->ToolTip();
  host_.menuKind = floatcode::kTrayMenuKind;
  host_.menuVisible = true;
  Send(Hwnd(), plat::WM_MOUSEMOVE, 0, {30, 30});
  EXPECT_FALSE(tip.IsPending());

  host_.menuVisible = false;
  Send(Hwnd(), plat::WM_MOUSEMOVE, 0, {31, 31});
  EXPECT_FALSE(tip.IsPending());
  Send(Hwnd(), plat::WM_MOUSEMOVE, 0, {40, 31});
  EXPECT_TRUE(tip.IsPending());
  EXPECT_EQ(tip.m_nMode, DUI2014::CSuspToolTip::kModeLines);
  EXPECT_EQ(tip.Lines(), (std::vector<std::wstring>{L"拖拽文件到此，", L"即可备份到Tessaly"}));

  plat::ui::BufferDC measure(1, 1);
  measure.SelectFont(plat::ui::Font(L"微软雅黑", -12));
  const plat::ui::SIZE first = measure.GetTextExtent(L"拖拽文件到此，");
  const plat::ui::SIZE second = measure.GetTextExtent(L"即可备份到Tessaly");
  const RECT rect = tip.GetTextRect();
  EXPECT_EQ(rect.right, std::max(first.cx, second.cx) + 10);
  EXPECT_EQ(rect.bottom, static_cast<plat::LONG>(std::max(first.cy, second.cy) * 1.4 * 2));

  tip.m_nShown = 1;
  plat::ui::RecordingDC dc;
  tip.Draw(dc);
  const auto texts = dc.CallsOf(plat::ui::DrawCall::Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text.text, L"拖拽文件到此，");
  EXPECT_EQ(texts[1].text.text, L"即可备份到Tessaly");
  EXPECT_EQ(texts[0].text.bounds.left, 5);
  EXPECT_EQ(texts[1].text.bounds.top, static_cast<plat::LONG>(std::max(first.cy, second.cy) * 1.4));
  EXPECT_EQ(texts[0].text.color.ToRgb(), 0x005A3C3Cu);
  tip.Hide();

  const DropFiles f;
  DragEnter(f.Uri("a.txt"));
  Send(Hwnd(), plat::WM_MOUSEMOVE, 0, {80, 60});
  EXPECT_EQ(tip.m_nMode, DUI2014::CSuspToolTip::kModeDrag);
  EXPECT_TRUE(Visible(tip.GetHwnd()));
}

// The text tip appears once the cursor has rested over the window, sized for its two lines,
// and goes when the cursor leaves the window.
TEST_F(FloatTest, HoverTipShowsAfterTheRestAndHidesOutside) {
  const RECT window = WindowRect();
  QCursor::setPos(window.left + 40, window.top + 30);
  Send(Hwnd(), plat::WM_MOUSEMOVE, 0, {40, 30});
  DUI2014::CSuspToolTip& tip = dlg_->ToolTip();
  const plat::HWND tipWnd = tip.GetHwnd();
  plat::SendMessage(tipWnd, plat::WM_TIMER, DUI2014::UIToolTip::kTimerId, 0);
  clock_.Advance(100);
  plat::SendMessage(tipWnd, plat::WM_TIMER, DUI2014::UIToolTip::kTimerId, 0);
  EXPECT_FALSE(Visible(tipWnd));
  clock_.Advance(150);
  plat::SendMessage(tipWnd, plat::WM_TIMER, DUI2014::UIToolTip::kTimerId, 0);
  ASSERT_TRUE(Visible(tipWnd));
  RECT shown;
  plat::ui::GetWindowRect(tipWnd, &shown);
  EXPECT_EQ(plat::ui::Width(shown), tip.GetTextRect().right + 1);
  EXPECT_EQ(plat::ui::Height(shown), tip.GetTextRect().bottom + 1);
  EXPECT_TRUE(plat::ui::SaveWindowPng(tipWnd, plat::ui::ScreenshotDir() + "/FloatWindow_tip.png"));

  QCursor::setPos(window.right + 50, window.bottom + 50);
  plat::SendMessage(tipWnd, plat::WM_TIMER, DUI2014::UIToolTip::kTimerId, 0);
  EXPECT_FALSE(Visible(tipWnd));
}

// The window stays on top without taking the focus, out of the taskbar, titled "悬浮窗".
TEST_F(FloatTest, WindowFloatsWithoutActivating) {
  const plat::DWORD ex = plat::ui::GetWindowExStyle(Hwnd());
  EXPECT_NE(ex & plat::ui::WS_EX_TOPMOST, 0u);
  EXPECT_NE(ex & plat::ui::WS_EX_NOACTIVATE, 0u);
  EXPECT_NE(ex & plat::ui::WS_EX_TOOLWINDOW, 0u);
  EXPECT_EQ(plat::ui::GetWindowText(Hwnd()), L"悬浮窗");
  EXPECT_TRUE(Visible(Hwnd()));
  dlg_->Hide();
  EXPECT_FALSE(Visible(Hwnd()));
}

// Screenshots of the idle and the transferring window; the face is opaque inside and clear
// beyond its rounded corner.
TEST_F(FloatTest, ScreenshotsIdleAndTransferring) {
  const std::string dir = plat::ui::ScreenshotDir();
  plat::ui::BufferDC idle(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(Hwnd(), idle));
  EXPECT_EQ(idle.Width(), CSuspensionDlg::kWidth);
  EXPECT_EQ(idle.GetPixel(65, 20).a, 255);
  EXPECT_EQ(idle.GetPixel(0, 0).a, 0);
  EXPECT_TRUE(plat::ui::SaveWindowPng(Hwnd(), dir + "/FloatWindow_idle.png"));

  PostSummary(Hwnd(), 3, L"正在上传3个文件");
  EXPECT_TRUE(plat::ui::SaveWindowPng(Hwnd(), dir + "/FloatWindow_transfer.png"));
}
