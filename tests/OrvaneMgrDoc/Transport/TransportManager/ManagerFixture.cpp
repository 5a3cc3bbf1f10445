/*
 * Runs a real transport manager over the test's stores, with a creator that only writes down what
 * it was asked to create. The manager is built on the first Manager() call, so a test changes
 * seams_ before that. Requests made by Event go in, the manager's threads turn them into creation
 * calls, and AwaitCalls hands the recorded lines back to the test. The lock in the creator guards
 * the lines, since they are added and read on different threads.
 */
#include "ManagerFixture.h"

#include <chrono>

namespace {

std::wstring Level(CTransportManager* manager) {
  return manager ? L" level " + std::to_wstring(manager->Scratch().destinationLevel) : L"";
}

}  // namespace

// Returning true makes each creation look successful to the manager. The notify comes after the
// lock is released, so a woken waiter need not block on it.
bool FakeCreator::Record(std::wstring line) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(std::move(line));
  }
  changed_.notify_all();
  return true;
}

bool FakeCreator::CreateUploadFileTaskItem(const TaskEvent&, const std::wstring& localPath) {
  return Record(L"UploadFile " + localPath + Level(manager_));
}

bool FakeCreator::CreateUploadDirTaskItem(const TaskEvent&, const std::wstring& localPath) {
  // A creation marks the folder item it builds; the thread clears the mark after it.
  const int before = manager_->Scratch().buildingFolderItem.exchange(42);
  // The number is the mark found on entry: -1 if it was cleared after the previous folder, 42 if
  // that folder's mark was still there.
  return Record(L"UploadDir " + localPath + Level(manager_) + L" building " + std::to_wstring(before));
}

bool FakeCreator::CreateIncUploadFileTaskItem(const TaskEvent& event) {
  return Record(L"IncUpload " + event.desPath + Level(manager_));
}

bool FakeCreator::CreateDownloadFileTaskItem(const TaskEvent&, const TaskEventEntry& entry) {
  return Record(L"DownloadFile " + entry.id);
}

bool FakeCreator::InsertDirDownloadTaskEventMap(const TaskEvent&, const TaskEventEntry& entry) {
  return Record(L"DownloadDir " + entry.id);
}

bool FakeCreator::CreateWebTaskItems(const TaskEvent& event) { return Record(L"Web " + event.desPath); }

bool FakeCreator::CreateDownloadDirLoadDataTaskItem(int taskItemId, const std::wstring& folderId) {
  return Record(L"Listing " + std::to_wstring(taskItemId) + L" " + folderId);
}

std::vector<std::wstring> FakeCreator::AwaitCalls(std::size_t count) {
  std::unique_lock<std::mutex> hold(lock_);
  // Calls made before the wait count too. On a timeout the shorter list is returned, so the test's
  // comparison fails instead of hanging.
  changed_.wait_for(hold, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
  return calls_;
}

std::vector<std::wstring> FakeCreator::Calls() {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

ManagerTest::ManagerTest() = default;

ManagerTest::~ManagerTest() {
  // The threads use the creator and the stores, so they are stopped while those members still
  // exist.
  if (owned_) owned_->Stop();
}

CTransportManager& ManagerTest::Manager() {
  if (!owned_) {
    owned_ = std::make_unique<CTransportManager>(seams_, clock_);
    // creator_ refers to this pointer, so setting it here gives its lines their level.
    manager_ = owned_.get();
  }
  return *owned_;
}

bool ManagerTest::InitManager() {
  // A failed Init returns at once, without waiting for the load.
  return Manager().Init() && Manager().LastTaskLoadedEvent().Wait(10000) == plat::WAIT_OBJECT_0;
}

std::unique_ptr<TaskEvent> ManagerTest::Event(int upload, int conflict, std::wstring desPath,
                                              std::vector<std::wstring> files, std::vector<std::wstring> dirs) {
  auto event = std::make_unique<TaskEvent>();
  event->Upload = upload;
  event->bConflict = conflict;
  event->desPath = std::move(desPath);
  // An upload names its entries by local path, a download by id: with upload 0, L"F1" becomes id
  // F1.
  auto entry = [upload](const std::wstring& name) {
    TaskEventEntry e;
    (upload ? e.localPath : e.id) = name;
    return e;
  };
  for (auto& f : files) event->fileList.push_back(entry(f));
  for (auto& d : dirs) event->dirList.push_back(entry(d));
  return event;
}

TaskItemRecord ManagerTest::ItemRecord(int id, int state, int upload, std::wstring name) {
  TaskItemRecord item;
  item.TaskItemId = id;
  item.State = state;
  item.Upload = upload;
  item.TaskName = std::move(name);
  return item;
}

namespace {

// The entry lies inside the store's map, so it is read before Release. A missing map, folder or
// entry leaves -1.
template <class Read>
int ReadEntry(CUpDownloadSetter& store, int upload, const std::wstring& folderId, const std::wstring& id, Read read) {
  store.Acquire();
  int value = -1;
  const auto& map = upload ? store.Held().uploads : store.Held().downloads;
  if (map && map->count(folderId) != 0)
    if (const CacheItem* entry = FindTransferEntry(map->at(folderId), id)) value = read(*entry);
  store.Release();
  return value;
}

}  // namespace

int ManagerTest::EntryState(CUpDownloadSetter& store, int upload, const std::wstring& folderId,
                            const std::wstring& id) {
  return ReadEntry(store, upload, folderId, id, [](const CacheItem& e) { return static_cast<int>(e.State); });
}

int ManagerTest::EntryProgress(CUpDownloadSetter& store, int upload, const std::wstring& folderId,
                               const std::wstring& id) {
  return ReadEntry(store, upload, folderId, id, [](const CacheItem& e) { return static_cast<int>(e.Progress); });
}
