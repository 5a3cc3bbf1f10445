#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PeriphService/DeviceRecords.h"

namespace periphtest {

// What a notify callback saw of a volume.
struct Notice {
  std::int32_t event = -1;  // DEVICE_ARRIVED or DEVICE_REMOVED
  tagDeviceInfo* device = nullptr;
  std::wstring id, label, root, brand, vid, pid;
  std::int32_t type = 0;
  std::int32_t removed = -1;  // bRemoved when called
  bool operator==(const Notice&) const = default;
};

// What a files callback saw.
struct Scanned {
  tagDeviceInfo* device = nullptr;
  int files = 0, folders = 0, matched = 0, state = 0;
  std::vector<std::wstring> kept;  // accepted files, "folder path|name", in tree order
};

// The client of the tests: the three callbacks are plain functions, so they report to the
// one recorder of the process. Reset it before each test. Waits give up after 30 s.
class ClientRecorder {
 public:
  static ClientRecorder& Get();

  // Forgets everything; arrivals are accepted (a scan starts) unless told otherwise; the
  // filter keeps names ending in keepSuffix (empty: every file).
  void Reset(bool acceptArrivals = true, std::wstring keepSuffix = L".jpg");
  tagExternDeviceCallBack Callbacks(bool withFilter = true);
  // Run inside the notify and filter callbacks (for calls back into the service and for
  // holding a callback up).
  void OnNotice(std::function<void(const Notice&)> hook);
  void OnFilter(std::function<void(tagDeviceFile*)> hook);

  std::vector<Notice> Notices();
  std::vector<Scanned> Scans();
  bool AwaitNotices(std::size_t count);
  bool AwaitScans(std::size_t count);
  // The names the filter was asked about.
  std::set<std::wstring> FilterSeen();

 private:
  static bool Notify(tagDeviceInfo* device, const std::int32_t* event);
  static bool Filter(tagDeviceFile* file);
  static void Files(tagDeviceInfo* device);

  template <class Condition>
  bool Await(Condition condition);

  std::mutex lock_;
  std::condition_variable changed_;
  bool accept_ = true;
  std::wstring suffix_;
  std::function<void(const Notice&)> hook_;
  std::function<void(tagDeviceFile*)> filterHook_;
  std::vector<Notice> notices_;
  std::vector<Scanned> scans_;
  std::set<std::wstring> filterSeen_;
};

// The accepted files of a scanned device, "folder path|name", depth first.
std::vector<std::wstring> KeptFiles(const tagDeviceInfo& device);

}  // namespace periphtest
