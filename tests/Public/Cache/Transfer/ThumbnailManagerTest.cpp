#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Cache/Transfer/CThumbnailManager.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr wchar_t kService[] = L"https://cloud.test:8443";

std::wstring Url(const std::wstring& id) { return std::wstring(kService) + L"/app/thumbnail/" + id + L"?size=s"; }

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The transfer layer: takes records and ends them when the test says so. A record the
// manager may have freed (one ended here) is never touched again.
class FakeTransport : public IThumbnailTransport {
 public:
  int StartDownload(tagTaskInfo* task) override {
    std::lock_guard hold(lock_);
    if (refuse_) return -1;
    const std::wstring& url = task->m_strUrl;
    const std::size_t id = url.rfind(L'/') + 1;
    started_.push_back({task, url.substr(id, url.find(L'?') - id), false});
    return 0;
  }
  std::vector<std::wstring> StartedIds() {
    std::lock_guard hold(lock_);
    std::vector<std::wstring> ids;
    for (const Started& s : started_) ids.push_back(s.id);
    return ids;
  }
  // The still running record of the index-th start.
  tagTaskInfo* Running(std::size_t index) {
    std::lock_guard hold(lock_);
    return started_.at(index).ended ? nullptr : started_.at(index).task;
  }
  void End(std::size_t index, plat::DWORD state) {
    tagTaskInfo* task = nullptr;
    {
      std::lock_guard hold(lock_);
      task = started_.at(index).task;
      started_.at(index).ended = true;
    }
    task->Finish(state);
  }
  // Ends every running record once the manager stopped it, until none runs.
  void EndStoppedOnes() {
    for (;;) {
      std::size_t running = 0;
      for (std::size_t i = 0; i < Count(); ++i) {
        tagTaskInfo* task = Running(i);
        if (!task) continue;
        ++running;
        if (task->GetState() & STATUS_STOP) End(i, STATUS_STOP);
      }
      if (running == 0) return;
      std::this_thread::yield();
    }
  }
  void Refuse(bool refuse) {
    std::lock_guard hold(lock_);
    refuse_ = refuse;
  }

 private:
  struct Started {
    tagTaskInfo* task;
    std::wstring id;
    bool ended;
  };
  std::size_t Count() {
    std::lock_guard hold(lock_);
    return started_.size();
  }

  std::mutex lock_;
  std::vector<Started> started_;
  bool refuse_ = false;
};

class ThumbnailManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ =
        plat::CreateWindow(L"ThumbView", L"", nullptr, [this](plat::HWND, plat::UINT m, plat::WPARAM, plat::LPARAM l) {
          if (m == WM_CACHE_THUMB_EVENT) {
            std::unique_ptr<ThumbFinishedList> list(reinterpret_cast<ThumbFinishedList*>(l));
            posted_.insert(posted_.end(), list->begin(), list->end());
          }
          return plat::LRESULT{0};
        });
    ASSERT_NE(view_, nullptr);
    manager_ = std::make_unique<CThumbnailManager>(transport_, ServiceUrlGate({kService}), clock_);
    manager_->SetPreviewFolder(plat::FromUtf8(dir_.File("preview")));
    manager_->Start(view_, Thumbs(), L"key", L"13800000000");
    ASSERT_TRUE(clock_.AwaitWaits(1));
  }
  void TearDown() override {
    std::thread layer([this] { transport_.EndStoppedOnes(); });
    manager_.reset();
    layer.join();
    plat::DestroyWindow(view_);
  }

  std::wstring Thumbs() const { return plat::FromUtf8(dir_.File("thumbs/")); }
  std::string ThumbFile(const std::string& name) const { return dir_.File("thumbs/" + name); }
  // One pass of the worker after the clock moved on by ms (at least one pass's wait).
  void Pass(std::uint64_t ms = CThumbnailManager::kPassMs) {
    const std::uint64_t begun = clock_.WaitsBegun();
    clock_.Advance(ms);
    ASSERT_TRUE(clock_.AwaitWaits(begun + 1));
  }
  // The clock moves on while the worker, with nothing left to do, waits for a request.
  void Rest(std::uint64_t ms) {
    const std::uint64_t begun = clock_.WaitsBegun();
    clock_.Advance(ms);
    ASSERT_TRUE(clock_.AwaitSettled());
    EXPECT_EQ(clock_.WaitsBegun(), begun) << "an idle worker does not pass";
  }
  // Hands the requests over; the worker, woken, takes them in a pass of its own at once.
  void Hand(std::vector<ThumbRequest> requests) {
    const std::uint64_t begun = clock_.WaitsBegun();
    manager_->AddThumbTasks(L"folder", std::move(requests));
    ASSERT_TRUE(clock_.AwaitWaits(begun + 1));
  }
  void Request(const std::vector<std::wstring>& ids) {
    std::vector<ThumbRequest> requests;
    for (const std::wstring& id : ids) requests.push_back({id, Url(id)});
    Hand(std::move(requests));
  }
  // Messages posted to the view so far.
  std::vector<ThumbFinished> Posted() {
    plat::RunLoopUntil([] { return false; }, 0);
    return posted_;
  }
  std::vector<std::wstring> Finished() {
    std::vector<std::wstring> ids;
    manager_->TakeFinishedIds(ids);
    return ids;
  }

  support::TempDir dir_;
  support::ManualClock clock_;
  FakeTransport transport_;
  plat::HWND view_ = nullptr;
  std::vector<ThumbFinished> posted_;
  std::unique_ptr<CThumbnailManager> manager_;
};

// With nothing to do the worker waits for a request, however far the clock moves; a request
// is taken at once, without the clock moving.
TEST_F(ThumbnailManagerTest, IdleWorkerWaitsForARequest) {
  clock_.Advance(10 * CThumbnailManager::kTimeoutCheckMs);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(clock_.WaitsBegun(), 1u);
  const std::uint64_t now = clock_.TickCount64();
  Request({L"a1"});
  EXPECT_THAT(transport_.StartedIds(), ElementsAre(L"a1"));
  EXPECT_EQ(clock_.TickCount64(), now);
}

// Requests become jobs only with an address, a safe id and an address of the service;
// one job per id. One download starts per pass (the first in the pass the request wakes),
// in request order, in at most four slots; the fifth starts in the pass that finds a slot
// free.
TEST_F(ThumbnailManagerTest, OneStartPerPassInFourSlots) {
  std::vector<ThumbRequest> requests;
  for (const wchar_t* id : {L"a1", L"b2", L"c3", L"d4", L"e5", L"f6"}) requests.push_back({id, Url(id)});
  requests.insert(requests.begin() + 1, {{L"z0", L""},
                                         {L"a1", Url(L"a1")},
                                         {L"../x", Url(L"x")},
                                         {L"y1", L"http://cloud.test:8443/app/thumbnail/y1"},
                                         {L"y2", L"https://other.test/app/thumbnail/y2"}});
  Hand(std::move(requests));
  for (std::size_t pass = 1; pass <= 5; ++pass) {
    if (pass > 1) Pass();
    EXPECT_EQ(transport_.StartedIds().size(), std::min<std::size_t>(pass, 4)) << "pass " << pass;
  }
  transport_.End(1, STATUS_SUCC);
  Pass();
  EXPECT_THAT(transport_.StartedIds(), ElementsAre(L"a1", L"b2", L"c3", L"d4", L"e5"));
  EXPECT_EQ(manager_->HeldRecords(), 4u);
}

// A finished download is renamed from ".jp" to ".jpg", reported to the view once (with the
// recorded ".jp" path) at most every 200 ms, and its id is taken by the cache once.
TEST_F(ThumbnailManagerTest, FinishedThumbnailIsRenamedReportedAndTakenOnce) {
  Request({L"a1"});
  ASSERT_EQ(transport_.StartedIds().size(), 1u);
  EXPECT_TRUE(Exists(ThumbFile("a1.jp")));
  transport_.End(0, STATUS_SUCC);
  Pass();
  EXPECT_TRUE(Exists(ThumbFile("a1.jpg")));
  EXPECT_FALSE(Exists(ThumbFile("a1.jp")));
  EXPECT_THAT(Finished(), IsEmpty()) << "not reported before 200 ms";
  Pass(CThumbnailManager::kReportMs);
  ASSERT_TRUE(plat::RunLoopUntil([&] { return !posted_.empty(); }, 10000) == plat::LoopEnd::Done);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].itemId, L"a1");
  EXPECT_EQ(posted_[0].path, Thumbs() + L"a1.jp");
  EXPECT_THAT(Finished(), ElementsAre(L"a1"));
  EXPECT_THAT(Finished(), IsEmpty());
  Rest(CThumbnailManager::kReportMs);
  EXPECT_EQ(Posted().size(), 1u);
  EXPECT_EQ(manager_->HeldRecords(), 0u);
}

// A new batch while two jobs download and three wait keeps the two and drops the three.
TEST_F(ThumbnailManagerTest, NewBatchDropsJobsThatDidNotStart) {
  Request({L"a1", L"b2", L"c3", L"d4", L"e5"});
  Pass();
  Request({L"n6"});
  for (int pass = 0; pass < 5; ++pass) Pass();
  EXPECT_THAT(transport_.StartedIds(), ElementsAre(L"a1", L"b2", L"n6"));
}

// A failing download is tried three times, each retry 700 ms after the failure in the same
// slot; then the job is dropped without a report and its records are gone.
TEST_F(ThumbnailManagerTest, FailedDownloadIsTriedThreeTimesThenDropped) {
  Request({L"a1"});
  for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_EQ(transport_.StartedIds().size(), attempt);
    transport_.End(attempt - 1, STATUS_FAILED);
    Pass();
    EXPECT_FALSE(Exists(ThumbFile("a1.jp"))) << "a failed download leaves no file";
    if (attempt == 3) break;
    Pass(CThumbnailManager::kRetryMs - CThumbnailManager::kPassMs);
    EXPECT_EQ(transport_.StartedIds().size(), attempt) << "no retry before 700 ms";
    Pass();
  }
  Rest(3 * CThumbnailManager::kRetryMs);
  EXPECT_EQ(transport_.StartedIds().size(), 3u);
  EXPECT_THAT(Posted(), IsEmpty());
  EXPECT_THAT(Finished(), IsEmpty());
  EXPECT_EQ(manager_->HeldRecords(), 0u);
}

// A refused start leaves the job waiting; it starts in a later pass once the layer takes it.
TEST_F(ThumbnailManagerTest, RefusedStartIsTriedAgainLater) {
  transport_.Refuse(true);
  Request({L"a1"});
  EXPECT_EQ(manager_->HeldRecords(), 0u);
  transport_.Refuse(false);
  Pass();
  EXPECT_THAT(transport_.StartedIds(), ElementsAre(L"a1"));
}

// A download still running after 180 s is stopped at the next time-out check; its record
// is released once the layer ends it; the job is neither reported nor started again.
TEST_F(ThumbnailManagerTest, HungDownloadIsCancelledAndReleased) {
  Request({L"a1"});
  tagTaskInfo* hung = transport_.Running(0);
  Pass(CThumbnailManager::kHangMs - CThumbnailManager::kPassMs);
  EXPECT_EQ(hung->GetState() & STATUS_STOP, 0u) << "not yet past 180 s";
  Pass(CThumbnailManager::kTimeoutCheckMs);
  EXPECT_EQ(hung->GetState() & STATUS_STOP, STATUS_STOP);
  EXPECT_EQ(manager_->HeldRecords(), 1u) << "the layer may still use it";
  transport_.End(0, STATUS_STOP);
  Pass(CThumbnailManager::kReportMs);
  EXPECT_EQ(manager_->HeldRecords(), 0u);
  EXPECT_THAT(transport_.StartedIds(), ElementsAre(L"a1"));
  EXPECT_THAT(Posted(), IsEmpty());
}

// Stopping stops the downloads still running and waits, bounded, for the layer to let go.
TEST_F(ThumbnailManagerTest, StopEndsRunningDownloads) {
  Request({L"a1"});
  std::thread layer([this] { transport_.EndStoppedOnes(); });
  manager_->Stop();
  layer.join();
  EXPECT_EQ(manager_->HeldRecords(), 0u);
}

// Deleting cached thumbnails removes the thumbnail and the preview picture of safe ids
// only, and nothing while no preview folder is set.
TEST_F(ThumbnailManagerTest, DeleteCachedThumbnailsStaysInItsFolders) {
  std::filesystem::create_directories(dir_.File("preview"));
  for (const char* file : {"thumbs/a1.jpg", "preview/a1.jpg", "x.jpg", "thumbs/b2.jpg"}) {
    support::WriteFile(dir_.File(file), "jpg");
  }
  manager_->DeleteCachedThumbnails({L"a1", L"../x", L"", L"b2/../../x"});
  EXPECT_FALSE(Exists(ThumbFile("a1.jpg")));
  EXPECT_FALSE(Exists(dir_.File("preview/a1.jpg")));
  EXPECT_TRUE(Exists(dir_.File("x.jpg")));
  manager_->SetPreviewFolder(L"");
  manager_->DeleteCachedThumbnails({L"b2"});
  EXPECT_TRUE(Exists(ThumbFile("b2.jpg")));
}

}  // namespace
