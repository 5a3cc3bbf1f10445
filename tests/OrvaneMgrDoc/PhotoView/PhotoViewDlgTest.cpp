// The photo preview offscreen: pictures fetched current first, then the neighbours; the
// strip, the buttons, the keys and the tool bar driven with real clicks and keys.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "Cache/CacheFile.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Transfer/ThumbnailRecords.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "PhotoDown/CPhotoDown.h"
#include "PhotoView/CPhotoViewDlg.h"
#include "PhotoView/IPhotoViewHost.h"
#include "VideoPlayer/IPlayerHost.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

// What the preview asks of the module and the catalogue, recorded.
class RecordingHosts final : public IPlayerHost, public IPhotoViewHost {
 public:
  std::vector<std::wstring> calls;
  bool network = true;
  int answer = 1;

  void SetDataPoint(const std::wstring&) override {}
  void ShareFile(plat::HWND, const ShareRequest& item, const std::wstring& form) override {
    calls.push_back(L"share " + form + L" " + item.id);
  }
  void ShareLink(plat::HWND, const ShareRequest& item) override { calls.push_back(L"link " + item.id); }
  bool IsDownloading(int, const std::wstring&, const std::wstring&) override { return false; }
  bool QueueDownload(plat::HWND, const MediaPlayInfo& item) override {
    calls.push_back(L"download " + item.contentId + L" " + std::to_wstring(item.size));
    return true;
  }
  void ShowTip(plat::HWND, const std::wstring& text, const std::wstring& caption, plat::UINT) override {
    calls.push_back(L"tip " + caption + L": " + text);
  }
  int HostCode(int code, plat::WPARAM w, plat::LPARAM) override {
    calls.push_back(L"host " + std::to_wstring(code) + L" " + std::to_wstring(w));
    return 0;
  }
  bool NetworkUp() override { return network; }
  int AskDelete(plat::HWND) override { return answer; }
  void AddThumbTasks(const std::wstring& folderId, std::vector<ThumbRequest> requests) override {
    for (const ThumbRequest& r : requests) calls.push_back(L"thumb " + folderId + L" " + r.itemId);
  }
  void DeleteFile(const std::wstring& fileId, plat::HWND) override { calls.push_back(L"delete " + fileId); }
  void UpdateBigThumbState(const std::vector<std::wstring>& ids) override {
    for (const std::wstring& id : ids) calls.push_back(L"big " + id);
  }

  bool Called(const std::wstring& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

std::string PngBytes(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(40, 160, 90));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class PhotoViewDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPhotoDown::Seams seams;
    seams.downloadFile = [this](tagTaskInfo* task) {
      tasks_.push_back(task);
      urls_.push_back(task->m_strUrl);
      return 0;
    };
    seams.networkUp = [] { return true; };
    seams.account = [] { return std::wstring(L"13800138000"); };
    seams.folderOf = [this](const std::wstring&) { return plat::FromUtf8(dir_.Path() + "/Photo/"); };
    down_ = std::make_unique<CPhotoDown>(std::move(seams));
  }

  void TearDown() override {
    dialog_.reset();
    for (tagTaskInfo* task : tasks_) task->Finish(STATUS_STOP);
    down_.reset();
  }

  void Open(int pictures, int chosen) {
    for (int i = 0; i < pictures; ++i) {
      auto file = std::make_unique<CacheFile>();
      file->Id = L"p" + std::to_wstring(i);
      file->Name = L"照片 " + std::to_wstring(i) + L".jpg";
      file->Style = 1;
      file->ContentSize = 1000 + i;
      file->BigThumbnailUrl = L"http://pic/" + file->Id;
      items_.push_back(std::move(file));
    }
    std::vector<CacheItem*> view;
    for (const auto& item : items_) view.push_back(item.get());
    dialog_ = std::make_unique<CPhotoViewDlg>(hosts_, hosts_, *down_, clock_);
    dialog_->ShowPhoto(0, chosen, plat::FromUtf8(dir_.Path() + "/thumbs/"), L"folder", L"root/folder", view);
    ASSERT_TRUE(dialog_->Create(nullptr));
    plat::ui::ShowWindow(Handle(), plat::ui::SW_SHOW);
  }

  plat::HWND Handle() const { return dialog_->GetSafeHwnd(); }
  std::wstring Current() const { return dialog_->Strip().GetCurrent() ? dialog_->Strip().GetCurrent()->key : L""; }

  // The transfer of the id, once the preview asked for it.
  tagTaskInfo* TaskFor(const std::wstring& id) {
    tagTaskInfo* found = nullptr;
    support::PumpUntil([&] {
      for (tagTaskInfo* task : tasks_) {
        if (task->m_strUrl == L"http://pic/" + id) found = task;
      }
      return found != nullptr;
    }, 10000);
    return found;
  }

  void Complete(tagTaskInfo* task) {
    const std::string body = PngBytes(240, 120);
    {
      plat::CritGuard guard(task->m_csFile);
      task->GetFile()->Write(body.data(), body.size());
    }
    End(task, STATUS_DOWNLOAD | STATUS_SUCC);
  }

  // Ends the transfer; the downloader frees it.
  void End(tagTaskInfo* task, plat::DWORD flags) {
    tasks_.erase(std::find(tasks_.begin(), tasks_.end(), task));
    ++ended_;
    task->Finish(flags);
  }

  void Click(const plat::ui::RECT& r) {
    QWidget* widget = plat::ui::Window::FromHandle(Handle())->Widget();
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    support::SendMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    support::PumpPosted();
  }

  void Key(Qt::Key key) {
    QTest::keyClick(plat::ui::Window::FromHandle(Handle())->Widget(), key);
    support::PumpPosted();
  }

  support::TempDir dir_;
  support::ManualClock clock_;
  RecordingHosts hosts_;
  std::vector<tagTaskInfo*> tasks_;  // running
  std::size_t ended_ = 0;
  std::vector<std::wstring> urls_;  // of every transfer asked for, in order
  std::unique_ptr<CPhotoDown> down_;
  CacheItemList items_;
  std::unique_ptr<CPhotoViewDlg> dialog_;
};

// The chosen picture is fetched first and shown when it arrives; then the previous and
// the next one. A failure shows its reason; coming back to the picture retries it, and a
// picture already fetched shows at once.
TEST_F(PhotoViewDlgTest, CurrentPictureFirstThenItsNeighbours) {
  Open(3, 1);
  EXPECT_EQ(Current(), L"p1");
  EXPECT_TRUE(dialog_->Loading());
  EXPECT_TRUE(hosts_.Called(L"host 2824 0"));
  tagTaskInfo* first = TaskFor(L"p1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tasks_.size(), 1u) << "a neighbour went before the current picture";
  Complete(first);
  ASSERT_TRUE(support::PumpUntil([&] { return !dialog_->Loading(); }, 10000));
  EXPECT_FALSE(dialog_->Picture().IsEmpty());
  EXPECT_EQ(dialog_->Picture().GetPictureSize().cx, 240);
  plat::ui::SaveWindowPng(Handle(), plat::ui::ScreenshotDir() + "/photo_preview.png");

  tagTaskInfo* previous = TaskFor(L"p0");
  ASSERT_NE(previous, nullptr);
  Complete(previous);
  tagTaskInfo* next = TaskFor(L"p2");
  ASSERT_NE(next, nullptr);
  // A neighbour tick's request, still queued when the transfer ends, asks for nothing more.
  plat::PostOwnedMessage(Handle(), CPhotoViewDlg::kRequestPhoto, std::make_unique<std::wstring>(L"p2"));
  End(next, STATUS_DOWNLOAD | STATUS_ERROR);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_TRUE(tasks_.empty()) << "a picture whose transfer had just ended was asked for again";

  Click(dialog_->Layout().next);
  EXPECT_EQ(Current(), L"p2");
  tagTaskInfo* again = TaskFor(L"p2");
  ASSERT_NE(again, nullptr) << "the failed picture was not asked for again";
  End(again, STATUS_DOWNLOAD | STATUS_ERROR);
  ASSERT_TRUE(support::PumpUntil([&] { return dialog_->Picture().IsMessageShown() != 0; }, 10000));
  EXPECT_FALSE(dialog_->Loading());
  plat::ui::SaveWindowPng(Handle(), plat::ui::ScreenshotDir() + "/photo_preview_failed.png");

  // Back to the fetched ones: shown at once, not fetched again. (While p1 is chosen the
  // failed p2 is its neighbour again and may be retried by a tick: that is no fault.)
  const std::size_t asked = urls_.size();
  Click(dialog_->Layout().previous);
  Click(dialog_->Layout().previous);
  EXPECT_EQ(Current(), L"p0");
  EXPECT_FALSE(dialog_->Loading());
  EXPECT_FALSE(dialog_->Picture().IsEmpty());
  for (std::size_t i = asked; i < urls_.size(); ++i) {
    EXPECT_EQ(urls_[i], L"http://pic/p2") << "a fetched picture was fetched again";
  }

  Click(dialog_->Layout().Slot(1));  // turn clockwise
  EXPECT_EQ(dialog_->Picture().GetPictureSize().cx, 120);

  dialog_->DestroyWindow();
  EXPECT_TRUE(hosts_.Called(L"big p1"));
  EXPECT_TRUE(hosts_.Called(L"big p0"));
  EXPECT_TRUE(hosts_.Called(L"host 2824 5"));
  EXPECT_TRUE(hosts_.Called(L"host 4946 0"));
}

// Share link, share and download reach the module with the current picture; without a
// network they show the network notice instead.
TEST_F(PhotoViewDlgTest, ToolBarActsOnTheCurrentPicture) {
  Open(2, 0);
  hosts_.network = false;
  Click(dialog_->Layout().Slot(2));
  EXPECT_TRUE(hosts_.Called(L"tip Tessaly提示: 网络不给力，请稍后再试！"));
  EXPECT_FALSE(hosts_.Called(L"link p0"));
  hosts_.network = true;
  Click(dialog_->Layout().Slot(2));
  Click(dialog_->Layout().Slot(3));
  Click(dialog_->Layout().Slot(4));
  EXPECT_TRUE(hosts_.Called(L"link p0"));
  EXPECT_TRUE(hosts_.Called(L"share DocShareDUI p0"));
  EXPECT_TRUE(hosts_.Called(L"download p0 1000"));
  EXPECT_TRUE(hosts_.Called(L"tip 下载 照片 0.jpg: 已加入下载队列"));
}

// A declined delete keeps the picture; a confirmed one deletes it in the cloud, and the
// last picture's delete closes the preview. The Delete key deletes too.
TEST_F(PhotoViewDlgTest, DeletingTheLastPictureCloses) {
  Open(2, 1);
  hosts_.answer = 2;
  Click(dialog_->Layout().Slot(5));
  EXPECT_FALSE(hosts_.Called(L"delete p1"));
  EXPECT_TRUE(dialog_->ActionsEnabled());
  hosts_.answer = 1;
  clock_.Advance(1000);
  Key(Qt::Key_Delete);
  EXPECT_TRUE(hosts_.Called(L"delete p1"));
  EXPECT_FALSE(dialog_->ActionsEnabled()) << "actions came back before the cache answered";
  EXPECT_EQ(Current(), L"p0");
  plat::SendMessage(Handle(), WM_DELETE_FILE, 0, 0);
  clock_.Advance(1000);
  Click(dialog_->Layout().Slot(5));
  EXPECT_TRUE(hosts_.Called(L"delete p0"));
  EXPECT_FALSE(plat::ui::IsWindowVisible(Handle()));
}

// A delete the service refused is told: the strip no longer shows the picture it kept.
TEST_F(PhotoViewDlgTest, RefusedDeleteIsTold) {
  InitErrorTextMaps();
  Open(2, 0);
  hosts_.answer = 1;
  Click(dialog_->Layout().Slot(5));
  ASSERT_TRUE(hosts_.Called(L"delete p0"));
  plat::SendMessage(Handle(), WM_DELETE_FILE, 204029400, 0);
  EXPECT_TRUE(dialog_->ActionsEnabled());
  EXPECT_TRUE(hosts_.Called(L"tip Tessaly管家: " + GetContentErrorText(204029400)));
  EXPECT_FALSE(GetContentErrorText(204029400).empty());
}

// Holding an arrow key moves at most one picture per 100 ms.
TEST_F(PhotoViewDlgTest, ArrowKeysAreRateLimited) {
  Open(6, 0);
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Right);
  EXPECT_EQ(Current(), L"p1");
  clock_.Advance(100);
  Key(Qt::Key_Right);
  EXPECT_EQ(Current(), L"p2");
  clock_.Advance(100);
  Key(Qt::Key_Left);
  EXPECT_EQ(Current(), L"p1");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(plat::ui::IsWindowVisible(Handle()));
}

}  // namespace
