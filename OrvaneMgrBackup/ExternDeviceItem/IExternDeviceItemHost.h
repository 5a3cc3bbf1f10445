#pragma once

#include <string>

class CBackupDB;
struct tagDeviceInfo;

// What a device's backup item asks of its manager. Called with the manager's item lock
// held, so an implementation must not take that lock nor wait for another thread that does.
class IExternDeviceItemHost {
 public:
  virtual ~IExternDeviceItemHost() = default;
  // Hands the device record back to the device service; the item forgets it.
  virtual void FreeDevice(tagDeviceInfo* device) = 0;
  // Wakes the dispatch thread: an item has become runnable.
  virtual void SignalTaskEvent() = 0;
  // Deletes the device's cache folder with everything in it.
  virtual void DeleteDeviceCache(const std::wstring& sn) = 0;
  // The store (T_EXTERNDEVICE_REMOTE takes the uploaded items); null without one.
  virtual CBackupDB* Database() = 0;
  // The local time now as "YYYY-MM-DD hh:mm:ss".
  virtual std::wstring NowText() = 0;
};
