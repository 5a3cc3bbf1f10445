// The preview-picture downloader over a scripted service and transfer engine: one transfer
// per id, the record asked for when the address is missing, and one report per request.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "PhotoDown/CPhotoDown.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "support/TempHome.h"

namespace {

struct RecordCall {
  tagGetContentInfoParam param;
  tagGetContentInfoRet::Callback callback;
  void* user;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PhotoDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = plat::CreateWindow(L"PhotoDownTest", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m != kPhotoDownResult) return plat::DefWindowProc(h, m, w, l);
      reports_.push_back(plat::ToUtf8(*plat::AdoptRecord<std::wstring>(w)) + " " + std::to_string(l));
      return plat::LRESULT{1};
    });
    CPhotoDown::Seams seams;
    seams.getFile = [this](const tagGetContentInfoParam& param, tagGetContentInfoRet::Callback callback, void* user) {
      if (getFileResult_ == 0) records_.push_back({param, callback, user});
      return getFileResult_;
    };
    seams.downloadFile = [this](tagTaskInfo* task) {
      if (downloadResult_ != 0) return downloadResult_;
      tasks_.push_back(task);
      if (finishAtOnce_) Complete(task, "quick");
      return 0;
    };
    seams.networkUp = [this] { return network_; };
    seams.allowUrl = [](const std::wstring& url) { return url.rfind(L"http://pic/", 0) == 0; };
    seams.account = [this] { return account_; };
    seams.folderOf = [this](const std::wstring& account) { return plat::FromUtf8(FolderOf(plat::ToUtf8(account))); };
    down_ = std::make_unique<CPhotoDown>(std::move(seams));
    down_->SetFolderListener([this](const std::wstring& folder) { moves_.push_back(plat::ToUtf8(folder)); });
    down_->SetNotifyWindow(window_);
  }

  void TearDown() override {
    for (tagTaskInfo* task : Unfinished()) task->Finish(STATUS_STOP);
    down_.reset();
    plat::DestroyWindow(window_);
  }

  static std::unique_ptr<PhotoDownRequest> Request(const std::wstring& id, const std::wstring& url = L"http://pic/big") {
    auto request = std::make_unique<PhotoDownRequest>();
    request->contentId = id;
    request->name = id + L".png";
    request->url = url;
    request->idPath = L"00019700101000000001/" + id;
    return request;
  }

  // Writes the body through the task's own file, as the engine does, and ends it.
  void Complete(tagTaskInfo* task, const std::string& body) {
    {
      plat::CritGuard guard(task->m_csFile);
      task->GetFile()->Write(body.data(), body.size());
    }
    finished_.push_back(task);
    task->Finish(STATUS_DOWNLOAD | STATUS_SUCC);
  }

  void Fail(tagTaskInfo* task) {
    finished_.push_back(task);
    task->Finish(STATUS_DOWNLOAD | STATUS_ERROR);
  }

  std::vector<tagTaskInfo*> Unfinished() const {
    std::vector<tagTaskInfo*> left;
    for (tagTaskInfo* task : tasks_) {
      if (std::find(finished_.begin(), finished_.end(), task) == finished_.end()) left.push_back(task);
    }
    return left;
  }

  std::vector<std::string> Reports() {
    plat::MSG msg{};
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&msg);
    return reports_;
  }

  // An account's photo folder; "" has none.
  std::string FolderOf(const std::string& account) const {
    return account.empty() ? std::string() : dir_.File(account + "/Photo/");
  }
  std::string PhotoFile(const std::string& name) const { return FolderOf("13800138000") + name; }

  support::TempDir dir_;
  plat::HWND window_ = nullptr;
  std::wstring account_ = L"13800138000";
  std::vector<std::string> moves_;
  std::unique_ptr<CPhotoDown> down_;
  std::vector<std::string> reports_;
  std::vector<RecordCall> records_;
  std::vector<tagTaskInfo*> tasks_;
  std::vector<tagTaskInfo*> finished_;
  int getFileResult_ = 0;
  int downloadResult_ = 0;
  bool finishAtOnce_ = false;
  bool network_ = true;
};

// A completed download lands as ID.jpg, replacing an older file; the temporary file goes.
TEST_F(PhotoDownTest, CompletedDownloadReplacesTheOldPicture) {
  std::ofstream(PhotoFile("p1.jpg")) << "old picture, longer than the new one";
  down_->Download(Request(L"p1"));
  ASSERT_EQ(tasks_.size(), 1u);
  EXPECT_EQ(tasks_[0]->m_strUrl, L"http://pic/big");
  EXPECT_EQ(tasks_[0]->m_nKind, TASK_KIND_DOWNLOAD);
  EXPECT_EQ(tasks_[0]->m_strLocalPath, down_->GetTempPath(L"p1"));
  EXPECT_TRUE(down_->IsPending(L"p1"));
  Complete(tasks_[0], "new");
  EXPECT_EQ(Reports(), std::vector<std::string>{"p1 0"});
  EXPECT_EQ(ReadAll(PhotoFile("p1.jpg")), "new");
  EXPECT_FALSE(std::filesystem::exists(PhotoFile("p1.temp.jpg")));
  EXPECT_FALSE(down_->IsPending(L"p1"));
}

// A leftover temporary file of an earlier run is not appended to.
TEST_F(PhotoDownTest, LeftoverTemporaryFileIsStartedAfresh) {
  std::ofstream(PhotoFile("p1.temp.jpg")) << "half of an earlier download";
  down_->Download(Request(L"p1"));
  ASSERT_EQ(tasks_.size(), 1u);
  Complete(tasks_[0], "whole");
  EXPECT_EQ(ReadAll(PhotoFile("p1.jpg")), "whole");
}

// A second request for an id while its transfer runs starts nothing and reports nothing.
TEST_F(PhotoDownTest, SecondRequestForARunningIdIsDropped) {
  down_->Download(Request(L"p1"));
  down_->Download(Request(L"p1"));
  EXPECT_EQ(tasks_.size(), 1u);
  EXPECT_TRUE(Reports().empty());
  Complete(tasks_[0], "x");
  EXPECT_EQ(Reports(), std::vector<std::string>{"p1 0"});
}

// A transfer that ends inside downloadFile, before the call returns, still reports once
// and leaves nothing pending.
TEST_F(PhotoDownTest, TransferEndingBeforeTheStartReturnsIsReported) {
  finishAtOnce_ = true;
  down_->Download(Request(L"p1"));
  EXPECT_EQ(Reports(), std::vector<std::string>{"p1 0"});
  EXPECT_FALSE(down_->IsPending(L"p1"));
  EXPECT_EQ(ReadAll(PhotoFile("p1.jpg")), "quick");
}

// Without an address the service is asked for the record; its large picture's address is
// then downloaded. Requests for the id meanwhile do not ask again.
TEST_F(PhotoDownTest, MissingAddressIsAskedOfTheService) {
  down_->Download(Request(L"p2", L""));
  down_->Download(Request(L"p2", L""));
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].param.contentID, L"p2");
  EXPECT_EQ(records_[0].param.ownerMSISDN, L"13800138000");
  EXPECT_EQ(records_[0].param.path, L"00019700101000000001/p2");
  EXPECT_TRUE(down_->IsPending(L"p2"));
  tagGetContentInfoRet record;
  record.bigthumbnailURL = L"http://pic/p2/big";
  records_[0].callback(0, &record, records_[0].user);
  ASSERT_EQ(tasks_.size(), 1u);
  EXPECT_EQ(tasks_[0]->m_strUrl, L"http://pic/p2/big");
  Complete(tasks_[0], "p2");
  EXPECT_EQ(Reports(), std::vector<std::string>{"p2 0"});
}

// Each failure ends in one report of its code and nothing pending.
TEST_F(PhotoDownTest, FailuresAreReportedOnce) {
  {
    SCOPED_TRACE("a record without a large picture");
    down_->Download(Request(L"a", L""));
    tagGetContentInfoRet record;
    records_.back().callback(0, &record, records_.back().user);
  }
  {
    SCOPED_TRACE("a failed record request");
    down_->Download(Request(L"b", L""));
    records_.back().callback(9000, nullptr, records_.back().user);
  }
  getFileResult_ = -1;
  down_->Download(Request(L"c", L""));  // refused at once: no reply will come
  getFileResult_ = 0;
  network_ = false;
  down_->Download(Request(L"d"));
  network_ = true;
  downloadResult_ = -1;
  down_->Download(Request(L"e"));
  downloadResult_ = 0;
  down_->Download(Request(L"g", L"https://elsewhere.example/big"));  // would get the token
  down_->Download(Request(L"f"));
  Fail(tasks_.back());
  EXPECT_EQ(Reports(), (std::vector<std::string>{"a 3", "b 3", "c 3", "d 1", "e 2", "g 2", "f 5"}));
  for (const wchar_t* id : {L"a", L"b", L"c", L"d", L"e", L"f", L"g"}) EXPECT_FALSE(down_->IsPending(id)) << plat::ToUtf8(id);
  EXPECT_FALSE(std::filesystem::exists(PhotoFile("e.temp.jpg")));
  EXPECT_FALSE(std::filesystem::exists(PhotoFile("f.temp.jpg")));
}

// Ids that are no single safe file name are refused before any file or request is made.
TEST_F(PhotoDownTest, UnsafeIdsAreRefused) {
  const std::wstring ids[] = {L"", L"../escape", L"a/b", L".", L"..", L"名字", L"a b", std::wstring(129, L'x')};
  for (const std::wstring& id : ids) down_->Download(Request(id));
  for (const std::wstring& id : ids) down_->Download(Request(id, L""));
  EXPECT_TRUE(tasks_.empty());
  EXPECT_TRUE(records_.empty());
  EXPECT_EQ(Reports().size(), 2 * std::size(ids));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("escape.temp.jpg")));
  EXPECT_TRUE(CPhotoDown::IsSafeId(std::wstring(128, L'x')));
  EXPECT_TRUE(CPhotoDown::IsSafeId(L"1811abc_DEF-9"));
}

// CancelOthers stops the other transfers (each reports 5, its temporary file gone) and a
// record request in progress; the kept one completes. CancelAll stops the rest.
TEST_F(PhotoDownTest, CancelStopsTransfersAndRecordRequests) {
  down_->Download(Request(L"keep"));
  down_->Download(Request(L"other"));
  down_->Download(Request(L"asking", L""));
  down_->CancelOthers(L"keep");
  EXPECT_FALSE(tasks_[0]->GetState() & STATUS_STOP);
  EXPECT_TRUE(tasks_[1]->GetState() & STATUS_STOP);
  Fail(tasks_[1]);
  tagGetContentInfoRet record;
  record.bigthumbnailURL = L"http://pic/late";
  records_[0].callback(0, &record, records_[0].user);
  EXPECT_EQ(tasks_.size(), 2u) << "a cancelled record request started a transfer";
  down_->CancelAll();
  EXPECT_TRUE(tasks_[0]->GetState() & STATUS_STOP);
  Fail(tasks_[0]);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"other 5", "asking 5", "keep 5"}));
  EXPECT_FALSE(std::filesystem::exists(PhotoFile("other.temp.jpg")));
  EXPECT_FALSE(std::filesystem::exists(PhotoFile("keep.jpg")));
}

// Another signed-in account moves the downloader to its own folder at its next call: the
// earlier account's requests are cancelled, and a picture of it that arrives anyway lands
// in its old folder, never the new one. The same id is asked for again for the new account,
// under its name; the folder listener hears each move once.
TEST_F(PhotoDownTest, AnotherAccountGetsItsOwnFolder) {
  down_->Download(Request(L"p1"));
  down_->Download(Request(L"p2", L""));
  const std::string second = FolderOf("13800138001");
  account_ = L"13800138001";
  EXPECT_EQ(down_->GetPhotoDir(), plat::FromUtf8(second));
  EXPECT_TRUE(std::filesystem::is_directory(second));
  EXPECT_TRUE(tasks_[0]->GetState() & STATUS_STOP);
  EXPECT_FALSE(down_->IsPending(L"p1"));

  down_->Download(Request(L"p1", L""));
  ASSERT_EQ(records_.size(), 2u) << "the earlier account's pending id blocked the new one";
  EXPECT_EQ(records_[1].param.ownerMSISDN, L"13800138001");
  Complete(tasks_[0], "first account's");  // its transfer ended before it saw the stop
  tagGetContentInfoRet record;
  record.bigthumbnailURL = L"http://pic/late";
  records_[0].callback(0, &record, records_[0].user);
  EXPECT_EQ(tasks_.size(), 1u) << "a cancelled request of the earlier account started a transfer";
  EXPECT_TRUE(std::filesystem::exists(PhotoFile("p1.jpg")));
  EXPECT_FALSE(std::filesystem::exists(second + "p1.jpg"));

  record.bigthumbnailURL = L"http://pic/p1/big";
  records_[1].callback(0, &record, records_[1].user);
  ASSERT_EQ(tasks_.size(), 2u);
  EXPECT_EQ(tasks_[1]->m_strLocalPath, plat::FromUtf8(second + "p1.temp.jpg"));
  Complete(tasks_[1], "second account's");
  EXPECT_EQ(ReadAll(second + "p1.jpg"), "second account's");
  EXPECT_NE(ReadAll(PhotoFile("p1.jpg")), "second account's");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"p1 0", "p2 5", "p1 0"}));

  // The same account again cancels nothing; an account without folder (signed out, or no
  // safe name) refuses every request.
  down_->Download(Request(L"p3"));
  EXPECT_FALSE(tasks_[2]->GetState() & STATUS_STOP);
  account_.clear();
  down_->Download(Request(L"p4"));
  EXPECT_TRUE(tasks_[2]->GetState() & STATUS_STOP);
  Fail(tasks_[2]);
  EXPECT_EQ(tasks_.size(), 3u);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"p1 0", "p2 5", "p1 0", "p4 2", "p3 5"}));
  EXPECT_EQ(moves_, (std::vector<std::string>{PhotoFile(""), second, ""}));
}

// Reports for a window that is gone are dropped.
TEST_F(PhotoDownTest, NoReportWithoutWindow) {
  plat::DestroyWindow(window_);
  down_->Download(Request(L"p1"));
  Complete(tasks_[0], "x");
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(std::filesystem::exists(PhotoFile("p1.jpg")));
}

}  // namespace
