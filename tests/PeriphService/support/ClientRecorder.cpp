/*
 * Records what the device service reports through its callbacks and lets a test thread wait for
 * it. The static callbacks find the one recorder through Get() and append what they saw under
 * lock_; notices and scans also wake the waiters on changed_. The getters hand out copies, so a
 * test can walk a result while callbacks go on adding.
 */
#include "ClientRecorder.h"

#include <chrono>

namespace periphtest {

namespace {

void CollectKept(const tagDeviceFolder& folder, std::vector<std::wstring>& kept) {
  for (const tagDeviceFile* file : folder.vecFiles) kept.push_back(folder.strPath + L"|" + file->strName);
  for (const tagDeviceFolder* sub : folder.vecSubFolders) CollectKept(*sub, kept);
}

}  // namespace

std::vector<std::wstring> KeptFiles(const tagDeviceInfo& device) {
  std::vector<std::wstring> kept;
  for (const tagDeviceFolder* root : device.vecRootFolders) CollectKept(*root, kept);
  return kept;
}

ClientRecorder& ClientRecorder::Get() {
  static ClientRecorder recorder;
  return recorder;
}

// Both hooks are dropped as well, so a test sets its hooks after Reset, not before.
void ClientRecorder::Reset(bool acceptArrivals, std::wstring keepSuffix) {
  std::lock_guard<std::mutex> hold(lock_);
  accept_ = acceptArrivals;
  suffix_ = std::move(keepSuffix);
  hook_ = nullptr;
  filterHook_ = nullptr;
  notices_.clear();
  scans_.clear();
  filterSeen_.clear();
}

tagExternDeviceCallBack ClientRecorder::Callbacks(bool withFilter) {
  tagExternDeviceCallBack callbacks;
  callbacks.DeviceFilesCallBack = &Files;
  callbacks.DeviceNotifyCallBack = &Notify;
  callbacks.DeviceFileFilterCallBack = withFilter ? &Filter : nullptr;
  return callbacks;
}

void ClientRecorder::OnNotice(std::function<void(const Notice&)> hook) {
  std::lock_guard<std::mutex> hold(lock_);
  hook_ = std::move(hook);
}

void ClientRecorder::OnFilter(std::function<void(tagDeviceFile*)> hook) {
  std::lock_guard<std::mutex> hold(lock_);
  filterHook_ = std::move(hook);
}

std::vector<Notice> ClientRecorder::Notices() {
  std::lock_guard<std::mutex> hold(lock_);
  return notices_;
}

std::vector<Scanned> ClientRecorder::Scans() {
  std::lock_guard<std::mutex> hold(lock_);
  return scans_;
}

std::set<std::wstring> ClientRecorder::FilterSeen() {
  std::lock_guard<std::mutex> hold(lock_);
  return filterSeen_;
}

// The condition is tested with lock_ held, so it may read the lists directly but must not call the
// getters, which lock again. Counts run from the last Reset: after two arrivals, AwaitNotices(4)
// waits for two more notices.
template <class Condition>
bool ClientRecorder::Await(Condition condition) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, std::chrono::seconds(30), condition);
}

bool ClientRecorder::AwaitNotices(std::size_t count) {
  return Await([&] { return notices_.size() >= count; });
}

bool ClientRecorder::AwaitScans(std::size_t count) {
  return Await([&] { return scans_.size() >= count; });
}

bool ClientRecorder::Notify(tagDeviceInfo* device, const std::int32_t* event) {
  ClientRecorder& self = Get();
  // The texts and numbers are copied now, so later changes to the record leave the notice as it
  // was; device remains a plain pointer that the recorder does not own.
  Notice notice{*event,          device,           device->strDeviceId, device->strLabel, device->strRootPath,
                device->strBrand, device->strVid,   device->strPid,      device->nDeviceType, device->bRemoved};
  std::function<void(const Notice&)> hook;
  bool accept = false;
  {
    std::lock_guard<std::mutex> hold(self.lock_);
    self.notices_.push_back(notice);
    hook = self.hook_;
    accept = self.accept_;
    self.changed_.notify_all();
  }
  // Called without lock_, so a hook may use the recorder or block while other threads still read
  // it. The notice is already stored by then.
  if (hook) hook(notice);
  return accept;
}

bool ClientRecorder::Filter(tagDeviceFile* file) {
  ClientRecorder& self = Get();
  std::function<void(tagDeviceFile*)> hook;
  std::wstring suffix;
  {
    std::lock_guard<std::mutex> hold(self.lock_);
    self.filterSeen_.insert(file->strName);
    hook = self.filterHook_;
    suffix = self.suffix_;
  }
  if (hook) hook(file);
  const std::wstring& name = file->strName;
  // The size test comes first because the subtraction would wrap for a name shorter than the
  // suffix. For "IMG_0001.jpg" and ".jpg" it compares from 12 - 4 = 8; case counts, so ".JPG" is
  // refused.
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void ClientRecorder::Files(tagDeviceInfo* device) {
  ClientRecorder& self = Get();
  Scanned scanned{device, device->nFileCount, device->nFolderCount, device->nMatchCount, device->nScanState,
                  KeptFiles(*device)};
  std::lock_guard<std::mutex> hold(self.lock_);
  self.scans_.push_back(std::move(scanned));
  self.changed_.notify_all();
}

}  // namespace periphtest
