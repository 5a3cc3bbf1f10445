#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "CmdManager/TaskEvent.h"
#include "ManagerStores.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/ITaskItemCreator.h"
#include "support/TempHome.h"

// Records every creation call as one line, with the destination level the task-event
// thread had set when it came.
class FakeCreator final : public ITaskItemCreator {
 public:
  explicit FakeCreator(CTransportManager*& manager) : manager_(manager) {}

  bool CreateUploadFileTaskItem(const TaskEvent& event, const std::wstring& localPath) override;
  bool CreateUploadDirTaskItem(const TaskEvent& event, const std::wstring& localPath) override;
  bool CreateIncUploadFileTaskItem(const TaskEvent& event) override;
  bool CreateDownloadFileTaskItem(const TaskEvent& event, const TaskEventEntry& entry) override;
  bool InsertDirDownloadTaskEventMap(const TaskEvent& event, const TaskEventEntry& entry) override;
  bool CreateWebTaskItems(const TaskEvent& event) override;
  bool CreateDownloadDirLoadDataTaskItem(int taskItemId, const std::wstring& folderId) override;

  // Until count calls were made (10 s at most); the calls so far.
  std::vector<std::wstring> AwaitCalls(std::size_t count);
  std::vector<std::wstring> Calls();

 private:
  bool Record(std::wstring line);

  CTransportManager*& manager_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::wstring> calls_;
};

// A cache owner that answers parent ids from a table.
class FakeCacheOwner final : public ITransferCacheOwner {
 public:
  std::map<std::wstring, std::wstring> parents;
  CCacheDatabase* Database() override { return nullptr; }
  CacheItemPtr LoadFolderRow(const std::wstring&) override { return nullptr; }
  void SetDatabaseChanged() override {}
  void ReleaseItems(CacheItemList& items) override { items.clear(); }
  void SetRefreshFlag() override {}
  short FileStyle(const std::wstring&) override { return 0; }
  std::wstring QueryParentId(const std::wstring& itemId, plat::DWORD) override {
    auto found = parents.find(itemId);
    return found == parents.end() ? std::wstring() : found->second;
  }
  ICacheCatalog* Catalog() override { return nullptr; }
};

// A manager over the stores, in a temporary home, made on first use with the seams as
// they are then.
class ManagerTest : public ::testing::Test, protected ManagerStores {
 protected:
  ManagerTest();
  ~ManagerTest() override;

  // The manager with the seams as they are now.
  CTransportManager& Manager();
  // Init, then until the restore thread has loaded the tables (10 s at most), so that the
  // test's own rows come after the restore.
  bool InitManager();
  static std::unique_ptr<TaskEvent> Event(int upload, int conflict, std::wstring desPath,
                                          std::vector<std::wstring> files, std::vector<std::wstring> dirs);
  static TaskItemRecord ItemRecord(int id, int state = 0, int upload = 1, std::wstring name = L"");
  // The state of the entry id in a store's map, or -1 when there is none.
  static int EntryState(CUpDownloadSetter& store, int upload, const std::wstring& folderId, const std::wstring& id);
  static int EntryProgress(CUpDownloadSetter& store, int upload, const std::wstring& folderId, const std::wstring& id);

  support::TempHome home_;
  CTransportManager* manager_ = nullptr;
  FakeCreator creator_{manager_};
  TransportManagerSeams seams_ = StoreSeams(&creator_, L"13800000000", 1);
  std::unique_ptr<CTransportManager> owned_;
};
