/*
 * Drives the floating window without a real desktop drag or module. The fake host records what the
 * window asks for and answers from fields the test sets, while the drag helpers build Qt events
 * and send them straight to the window's widget. SetUp lists the main window first and the
 * floating window second, and AddWindow appends others. Drop also checks the order of things: the
 * drag source gets its answer before the module or the user hears of the drop.
 */
#include "FloatFixture.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "FloatWindow/FloatCodes.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

namespace floatwnd {
namespace {

std::unique_ptr<QMimeData> UriData(const std::string& uriList) {
  auto data = std::make_unique<QMimeData>();
  data->setData("text/uri-list", QByteArray::fromStdString(uriList));
  return data;
}

// The slash counts as unreserved here so that a path keeps its separators.
bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

void FakeHost::NotifyModule(int code, plat::WPARAM w, plat::LPARAM l) {
  // A nonzero l is read as DroppedFiles whatever the code is. The paths are copied during the
  // call, so the record does not depend on the caller's data afterwards; a zero l is recorded as
  // an empty list.
  const auto* files = reinterpret_cast<const DroppedFiles*>(l);
  moduleCalls.push_back({code, w, files != nullptr ? files->paths : std::vector<std::wstring>{}});
}

void FakeHost::RecordUsage(const std::wstring& key, const std::wstring& extra) {
  EXPECT_EQ(extra, L"type:1");
  usage.push_back(key);
}

void FakeHost::RequestTrayMenu(bool show, plat::POINT screenPoint, int kind) {
  menuRequests.push_back({show, screenPoint, kind});
  menuVisible = show;
  // Hiding keeps the last kind, so GetTrayMenuState still reports it with visible false.
  if (show) menuKind = kind;
}

void FakeHost::GetTrayMenuState(int* kind, bool* visible) {
  *kind = menuKind;
  *visible = menuVisible;
}

void FloatTest::SetUp() {
  mainWnd_ = std::make_unique<AppWindow>(L"Tessaly管家", &shows_);
  host_.windows.push_back(mainWnd_->Hwnd());
  dlg_ = std::make_unique<CSuspensionDlg>(host_, clock_);
  ASSERT_TRUE(dlg_->Create());
  host_.windows.push_back(Hwnd());
  dlg_->ShowNoActivate();
}

void FloatTest::TearDown() {
  // The floating window goes first, while the windows listed in the host still exist. The deferred
  // deletes are then run here, so that none is left for the next test.
  dlg_.reset();
  windows_.clear();
  mainWnd_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AppWindow& FloatTest::AddWindow(const std::wstring& title) {
  windows_.push_back(std::make_unique<AppWindow>(title, &shows_));
  host_.windows.push_back(windows_.back()->Hwnd());
  return *windows_.back();
}

plat::ui::RECT FloatTest::WindowRect() const {
  plat::ui::RECT rect;
  plat::ui::GetWindowRect(Hwnd(), &rect);
  return rect;
}

void FloatTest::MainInFront() {
  // A snapshot of the main window's state: call it again after showing, hiding or minimising that
  // window.
  host_.front.kind = FrontWindow::kMain;
  host_.front.window = mainWnd_->Hwnd();
  host_.front.visible = plat::ui::IsWindowVisible(mainWnd_->Hwnd()) != 0;
  host_.front.minimised = plat::ui::IsIconic(mainWnd_->Hwnd()) != 0;
}

void FloatTest::DragEnter(const std::string& uriList, plat::POINT at) {
  // The event keeps just a pointer to the data, which must therefore outlive sendEvent.
  const std::unique_ptr<QMimeData> data = UriData(uriList);
  QDragEnterEvent event(QPoint(at.x, at.y), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(dlg_->Widget(), &event);
  EXPECT_TRUE(event.isAccepted());
  // Copy and move are both offered; the window has to choose copy, since a move could let the
  // source remove its files.
  EXPECT_EQ(event.dropAction(), Qt::CopyAction);
}

void FloatTest::DragMove(plat::POINT at) {
  QMimeData data;
  QDragMoveEvent event(QPoint(at.x, at.y), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dlg_->Widget(), &event);
}

void FloatTest::DragLeave() {
  QDragLeaveEvent event;
  QCoreApplication::sendEvent(dlg_->Widget(), &event);
}

void FloatTest::Drop(const std::string& uriList, plat::POINT at) {
  const std::unique_ptr<QMimeData> data = UriData(uriList);
  QDropEvent event(QPointF(at.x, at.y), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  // Counts from before the event, so that earlier drops in the same test do not disturb the
  // comparison.
  const std::size_t calls = host_.moduleCalls.size();
  const std::size_t notices = host_.notices.size();
  QCoreApplication::sendEvent(dlg_->Widget(), &event);
  EXPECT_TRUE(event.isAccepted());
  EXPECT_EQ(event.dropAction(), Qt::CopyAction);
  // The source is answered first: what the module does with the drop may ask the user.
  EXPECT_EQ(host_.moduleCalls.size(), calls) << "the module had the drop before it was answered";
  EXPECT_EQ(host_.notices.size(), notices) << "a notice came before the drop was answered";
  // Now the posted work runs, so the caller can check the module calls and notices as soon as Drop
  // returns.
  EXPECT_TRUE(support::PumpPosted());
}

std::string FileUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // Bytes are taken unsigned so that the shift gives an index from 0 to 15: 0xE6 gives 14 and 6,
  // hence "%E6". A "%" in the path becomes "%25", so decoding restores the same bytes.
  for (unsigned char c : path) {
    if (Unreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

}  // namespace floatwnd
