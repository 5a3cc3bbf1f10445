#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "MediaFakes.h"
#include "MediaPlay/CMediaPlayManager.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

namespace {

// The file-manager window's part: 1221 to 1224 back into the manager, as the page does.
class NotifyWindow final : public plat::ui::Window {
 public:
  CMediaPlayManager* manager = nullptr;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM w, plat::LPARAM l) override {
    const auto* report = reinterpret_cast<const MediaReport*>(w);
    switch (message) {
      case CMediaPlayManager::kVideoError: manager->ShowVideoError(report->value); return 0;
      case CMediaPlayManager::kAudioError: manager->ShowAudioError(report->value); return 0;
      case CMediaPlayManager::kVideoState: manager->ShowVideoState(*report); return 0;
      case CMediaPlayManager::kAudioState: manager->ShowAudioState(*report); return 0;
      default: return Window::WindowProc(message, w, l);
    }
  }
};

struct Pending {
  tagGetContentInfoParam param;
  tagGetContentInfoRet::Callback callback = nullptr;
  void* user = nullptr;
};

class MediaPlayManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMediaPlayManager::Seams seams;
    seams.getFile = [this](const tagGetContentInfoParam& p, tagGetContentInfoRet::Callback cb, void* user) {
      if (refuse != 0) return refuse;
      pending.push_back({p, cb, user});
      return 0;
    };
    seams.account = [] { return std::wstring(L"13800138000"); };
    seams.backendAvailable = [this] { return installed; };
    seams.locked = [this] { return locked; };
    seams.dataPoint = [this](const std::wstring& key) { points.push_back(key); };
    seams.tip = [this](plat::HWND, const std::wstring& text, const std::wstring& caption) { tips.push_back(caption + L": " + text); };
    seams.errorText = [](int code) { return L"错误 " + std::to_wstring(code); };
    seams.makeVideo = [this] {
      auto w = std::make_unique<VideoFlashBindDLG>(host, std::make_unique<RecordingMovie>(videoLog));
      EXPECT_TRUE(w->Create());
      return w;
    };
    seams.makeAudio = [this] {
      auto w = std::make_unique<CAudioFlashDlg>(std::make_unique<RecordingMovie>(audioLog));
      EXPECT_TRUE(w->Create());
      return w;
    };
    manager = std::make_unique<CMediaPlayManager>(std::move(seams));
    ASSERT_TRUE(notify.CreateEx(0, L"Notify", L"", plat::ui::WS_POPUP, {0, 0, 10, 10}, nullptr));
    notify.manager = manager.get();
    manager->SetNotifyWindow(notify.GetSafeHwnd());
  }
  void TearDown() override {
    for (Pending& p : pending) Reply(p, 1, {});  // frees what is left
    manager.reset();
    notify.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Delivers a reply on a thread of its own, as the service does, and waits for it.
  void Reply(Pending& p, int status, tagGetContentInfoRet record) {
    if (p.callback == nullptr) return;
    std::atomic<bool> done{false};
    std::thread service([&] {
      p.callback(status, &record, p.user);
      done = true;
    });
    support::PumpUntil([&] { return done.load(); }, 10000);
    service.join();
    p.callback = nullptr;
  }
  static tagGetContentInfoRet Record(const std::wstring& state, const std::wstring& h, const std::wstring& s,
                                     const std::wstring& l) {
    tagGetContentInfoRet r;
    r.contentID = L"V";
    r.contentName = L"片段.mp4";
    r.transferstate = state;
    r.presentHURL = h;
    r.presentURL = s;
    r.presentLURL = l;
    return r;
  }
  static VideoPlayRequest Video(const std::wstring& id) { return {L"P", id, L"P/" + id, 0, L"D", 12}; }
  int Contents() const {
    return static_cast<int>(std::count_if(videoLog->calls.begin(), videoLog->calls.end(),
                                          [](const std::string& c) { return c.rfind("setContent", 0) == 0; }));
  }

  FakePlayerHost host;
  std::shared_ptr<RecordingMovie::Log> videoLog = std::make_shared<RecordingMovie::Log>();
  std::shared_ptr<RecordingMovie::Log> audioLog = std::make_shared<RecordingMovie::Log>();
  std::vector<Pending> pending;
  std::vector<std::wstring> points;
  std::vector<std::wstring> tips;
  bool installed = true;
  bool locked = false;
  int refuse = 0;
  NotifyWindow notify;
  std::unique_ptr<CMediaPlayManager> manager;
};

}  // namespace

// Double-clicking the same video before the reply asks the service once; the request
// carries the account and the id path.
TEST_F(MediaPlayManagerTest, SameVideoTwiceAsksOnce) {
  manager->PlayVideoItem(Video(L"A"));
  manager->PlayVideoItem(Video(L"A"));
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].param.contentID, L"A");
  EXPECT_EQ(pending[0].param.ownerMSISDN, L"13800138000");
  EXPECT_EQ(pending[0].param.path, L"P/A");
  EXPECT_EQ(points, (std::vector<std::wstring>{L"Term.Mgr.VideoPlay", L"Term.Mgr.VideoPlay"}));
}

// Video A, then B before A's reply: A's reply is dropped and leaves B in progress (before,
// it emptied the current id, so B's own reply was dropped too); B's reply plays B.
TEST_F(MediaPlayManagerTest, OlderReplyLeavesTheNewerRequestAlone) {
  manager->PlayVideoItem(Video(L"A"));
  manager->PlayVideoItem(Video(L"B"));
  ASSERT_EQ(pending.size(), 2u);
  Reply(pending[0], 0, Record(L"3", L"", L"https://h/a", L""));
  EXPECT_EQ(Contents(), 0);
  EXPECT_EQ(manager->CurrentVideoId(), L"B");
  Reply(pending[1], 0, Record(L"3", L"", L"https://h/b", L""));
  EXPECT_EQ(Contents(), 1);
  EXPECT_EQ(manager->VideoWindow()->Current().contentId, L"B");
  EXPECT_EQ(manager->CurrentVideoId(), L"");
}

// Transfer states: waiting states and blank addresses show their texts; "3" with only a
// high address plays; a refused request shows the error text; a locked interface neither
// plays nor speaks.
TEST_F(MediaPlayManagerTest, StatesAddressesAndErrors) {
  struct Case {
    std::wstring state, h, s, l;
    std::wstring tip;  // empty: plays
  } cases[] = {
      {L"0", L"", L"x", L"", L"视频播放: 视频转码中，请稍后重试！"},
      {L"1", L"", L"x", L"", L"视频播放: 视频转码失败，请稍后重试！"},
      {L"2", L"", L"x", L"", L"视频播放: 视频审核中，请稍后重试！"},
      {L"4", L"", L"x", L"", L"视频播放: 视频已经被屏蔽！"},
      {L"3", L"  ", L" ", L"\t", L"视频播放: 该视频暂不支持在线播放，请下载至本地观看!"},
      {L"3", L" https://h/high", L"", L"", L""},
  };
  int id = 0;
  for (const Case& c : cases) {
    tips.clear();
    const int contents = Contents();
    manager->PlayVideoItem(Video(L"V" + std::to_wstring(++id)));
    Reply(pending.back(), 0, Record(c.state, c.h, c.s, c.l));
    EXPECT_EQ(tips, c.tip.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.tip});
    EXPECT_EQ(Contents(), contents + (c.tip.empty() ? 1 : 0));
  }
  EXPECT_EQ(videoLog->calls.back().find("switchScreen"), 0u);
  EXPECT_NE(std::find_if(videoLog->calls.begin(), videoLog->calls.end(),
                         [](const std::string& c) { return c.find(R"("url":[{"h":"https://h/high"}],"default":"l")") != std::string::npos; }),
            videoLog->calls.end());

  tips.clear();
  refuse = 9101;
  manager->PlayVideoItem(Video(L"R"));
  EXPECT_EQ(tips, std::vector<std::wstring>{L"视频播放: 错误 9101"});
  EXPECT_EQ(manager->CurrentVideoId(), L"");
  refuse = 0;

  tips.clear();
  locked = true;
  const int contents = Contents();
  manager->PlayVideoItem(Video(L"L1"));
  Reply(pending.back(), 0, Record(L"3", L"", L"https://h/l", L""));
  manager->PlayVideoItem(Video(L"L2"));
  Reply(pending.back(), 0, Record(L"0", L"", L"", L""));
  EXPECT_EQ(Contents(), contents);
  EXPECT_TRUE(tips.empty());
}

// Audio: without a backend the notice comes every time; the window is placed at the view's
// bottom-right corner on the first request only; a playable reply plays the song.
TEST_F(MediaPlayManagerTest, AudioPlacedOnceAndPlayed) {
  installed = false;
  manager->PlayMediaItem({L"S1", L"", {0, 0, 500, 400}});
  manager->PlayMediaItem({L"S1", L"", {0, 0, 500, 400}});
  EXPECT_EQ(tips.size(), 2u);
  EXPECT_TRUE(pending.empty());
  installed = true;
  manager->PlayMediaItem({L"S1", L"", {100, 100, 700, 500}});
  plat::ui::RECT placed{};
  plat::ui::GetWindowRect(manager->AudioWindow()->GetSafeHwnd(), &placed);
  EXPECT_EQ(placed.right, 699);
  EXPECT_EQ(placed.bottom, 499);
  tagGetContentInfoRet record = Record(L"3", L"", L" https://h/song", L"");
  record.contentID = L"S1";
  record.contentName = L"歌.mp3";
  Reply(pending.back(), 0, record);
  ASSERT_FALSE(audioLog->calls.empty());
  EXPECT_EQ(audioLog->calls.back(), R"(playSong {"id":"S1","title":"歌.mp3","url":"https://h/song"})");
  manager->PlayMediaItem({L"S2", L"", {0, 0, 300, 300}});
  plat::ui::RECT again{};
  plat::ui::GetWindowRect(manager->AudioWindow()->GetSafeHwnd(), &again);
  EXPECT_EQ(again, placed);
}
