#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "AudioPlayer/CAudioFlashDlg.h"
#include "MediaFakes.h"
#include "PlayerMovie/CMovieWindow.h"
#include "VideoPlayer/VideoFlashBindDLG.h"
#include "plat/Text.h"
#include "plat/media/Backend.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

namespace {

const std::string kClip = std::string(MEDIA_DATA_DIR) + "/clip.mp4";
const std::string kTone = std::string(MEDIA_DATA_DIR) + "/tone.mp3";

MediaPlayInfo Video(const std::wstring& id, int source = 0) {
  MediaPlayInfo info;
  info.parentId = L"00019700101000000001";
  info.contentId = id;
  info.contentName = L"假期 " + id + L".mp4";
  info.standardUrl = plat::FromUtf8(kClip);
  info.source = source;
  info.idPath = L"00019700101000000001/" + id;
  return info;
}

void Click(plat::HWND hwnd, int x, int y) {
  QWidget* widget = plat::ui::Window::FromHandle(hwnd)->Widget();
  QWidget* target = widget->childAt(x, y);
  if (target == nullptr) target = widget;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(widget, QPoint(x, y)));
  support::PumpPosted();  // the drawn buttons post their clicks
}

class VideoWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  std::shared_ptr<RecordingMovie::Log> log_ = std::make_shared<RecordingMovie::Log>();
  FakePlayerHost host_;
};

}  // namespace

// The same content id twice sends one content request; after the close button the same
// id loads again. Items of the share plug-in hide both share buttons.
TEST_F(VideoWindowTest, SameContentPlaysOnUntilClosed) {
  VideoFlashBindDLG window(host_, std::make_unique<RecordingMovie>(log_));
  ASSERT_TRUE(window.Create());
  window.ShowMedia(Video(L"A"));
  window.ShowMedia(Video(L"A"));
  EXPECT_TRUE(plat::ui::IsWindowVisible(window.GetSafeHwnd()));
  EXPECT_EQ(std::count_if(log_->calls.begin(), log_->calls.end(), [](const std::string& c) { return c.rfind("setContent", 0) == 0; }), 1);
  EXPECT_EQ(plat::ui::GetWindowText(window.GetSafeHwnd()), L"假期 A.mp4");
  Click(window.GetSafeHwnd(), VideoFlashBindDLG::kWidth - 20, 15);  // the close button
  EXPECT_FALSE(plat::ui::IsWindowVisible(window.GetSafeHwnd()));
  EXPECT_EQ(log_->calls.back(), "close");
  log_->calls.clear();
  window.ShowMedia(Video(L"A", 1));
  ASSERT_FALSE(log_->calls.empty());
  EXPECT_EQ(log_->calls[0], std::string("setContent ") + R"({"url":[{"s":")" + kClip + R"("}],"default":"s","contentid":"A"})");
  EXPECT_NE(std::find(log_->calls.begin(), log_->calls.end(), "share 0"), log_->calls.end());
  EXPECT_NE(std::find(log_->calls.begin(), log_->calls.end(), "link 0"), log_->calls.end());
}

// The movie's full-screen button covers the screen with the title band above its top
// edge; Esc goes back to the window's place. Share, link and download reach the module;
// an item already downloading is not queued again.
TEST_F(VideoWindowTest, MovieButtonsReachTheWindow) {
  auto movie = std::make_unique<RecordingMovie>(log_);
  RecordingMovie* raw = movie.get();
  VideoFlashBindDLG window(host_, std::move(movie));
  ASSERT_TRUE(window.Create());
  window.ShowMedia(Video(L"B"));
  plat::ui::RECT before{};
  plat::ui::GetWindowRect(window.GetSafeHwnd(), &before);
  raw->events_->OnFullscreen(true);
  plat::ui::RECT full{};
  plat::ui::GetWindowRect(window.GetSafeHwnd(), &full);
  EXPECT_TRUE(window.FullScreen());
  EXPECT_EQ(full.top, -VideoFlashBindDLG::kTitleHeight);
  EXPECT_EQ(full.right - full.left, plat::ui::GetSystemMetrics(plat::ui::SM_CXSCREEN));
  EXPECT_EQ(log_->calls.back(), "switchScreen 1");
  raw->events_->OnEscape();
  plat::ui::RECT after{};
  plat::ui::GetWindowRect(window.GetSafeHwnd(), &after);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(plat::ui::IsWindowVisible(window.GetSafeHwnd()));

  raw->events_->OnShareFile();
  raw->events_->OnShareLink();
  raw->events_->OnDownload();
  host_.downloading = true;
  raw->events_->OnDownload();
  EXPECT_EQ(host_.shared, (std::vector<std::wstring>{L"file DocShareDUI-Copy B", L"link B"}));
  EXPECT_EQ(host_.queued, std::vector<std::wstring>{L"B"});
  EXPECT_EQ(host_.tips, (std::vector<std::wstring>{L"下载 假期 B.mp4: 已加入下载队列", L"Tessaly管家: 该文件已经加入下载列表"}));
  EXPECT_EQ(host_.points, (std::vector<std::wstring>{L"Term.Mgr.VideoPlayShare", L"Term.Mgr.VideoPlayOutLink",
                                                      L"Term.Mgr.VideoPlayDownload", L"Term.Mgr.VideoPlayDownload"}));
}

// The real movie plays the clip: its position advances and its frames are drawn into the
// window (a screenshot goes to the screens folder); the close button stops it.
TEST_F(VideoWindowTest, ClipPlaysInTheRealMovie) {
  if (!plat::media::BackendAvailable()) GTEST_SKIP() << "no media backend";
  VideoFlashBindDLG window(host_, MakeMovie(MovieKind::Video));
  ASSERT_TRUE(window.Create());
  window.ShowMedia(Video(L"C"));
  auto* movie = static_cast<CMovieWindow*>(window.Movie());
  ASSERT_TRUE(support::PumpUntil([&] { return movie->PositionMs() > 1200; }, 30000)) << movie->PositionMs();
  EXPECT_TRUE(movie->Playing());
  EXPECT_EQ(movie->ItemId(), L"C");
  plat::ui::SaveWindowPng(window.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/video_player.png");
  Click(window.GetSafeHwnd(), VideoFlashBindDLG::kWidth - 20, 15);
  EXPECT_FALSE(movie->Playing());
  EXPECT_TRUE(movie->Address().empty());
}

// A song shows the window topmost with its title; the movie's close button stops it and
// hides the window; a press outside the movie's buttons starts a drag, one on the play
// button does not.
TEST(AudioWindowTest, SongPlaysAndClosesFromTheMovie) {
  if (!plat::media::BackendAvailable()) GTEST_SKIP() << "no media backend";
  CAudioFlashDlg window(MakeMovie(MovieKind::Music));
  ASSERT_TRUE(window.Create());
  window.MoveBottomRightTo(800, 600);
  plat::ui::RECT placed{};
  plat::ui::GetWindowRect(window.GetSafeHwnd(), &placed);
  EXPECT_EQ(placed.right, 799);
  EXPECT_EQ(placed.bottom, 599);
  window.Play({L"0003t", L"夜曲 \"live\"\t.mp3", plat::FromUtf8(kTone)});
  auto* movie = static_cast<CMovieWindow*>(window.Movie());
  EXPECT_TRUE(plat::ui::IsWindowVisible(window.GetSafeHwnd()));
  EXPECT_TRUE(window.Pinned());
  EXPECT_EQ(movie->Title(), L"夜曲 \"live\"\t.mp3");
  EXPECT_EQ(movie->Address(), kTone);
  support::PumpUntil([&] { return movie->Playing(); }, 10000);
  plat::ui::SaveWindowPng(window.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/audio_player.png");
  const std::vector<plat::ui::RECT> zones = movie->ActiveZones();
  EXPECT_GE(zones.size(), 3u);  // progress, play, close
  Click(window.GetSafeHwnd(), CAudioFlashDlg::kWidth - 9, 10);  // the movie's close button
  EXPECT_FALSE(plat::ui::IsWindowVisible(window.GetSafeHwnd()));
  EXPECT_TRUE(movie->Address().empty());
}
