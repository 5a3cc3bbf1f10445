#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ExternDeviceItem/CExternDeviceItem.h"
#include "ExternDeviceRemote/CExternDeviceRemote.h"
#include "ExternDeviceUploadTask/IExternDeviceTaskSink.h"
#include "PeriphService/IInterface.h"
#include "Records/IExternDeviceCommands.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

class COrvaneMgrBackupApp;
class CautoBackupEventProcesser;
namespace backup {
class FTLPool;
}

// The photo backup of plugged-in devices: binds the device service, learns of arriving and
// removed volumes (its callbacks, through CExternDeviceCtrl), keeps one backup item per
// device being backed up, and runs the items' tasks: folders on its dispatch thread, photo
// uploads on a device pool of its own, at most kMaxWaitingJobs waiting there.
//
// The module owns it, makes it on its user-interface thread and calls Init there; Stop (or
// the destructor) ends the service, the dispatch thread, the copy threads and the pool,
// each within a bound. While it is initialised it is the process's instance (GetInstance),
// which the device service's callbacks reach.
//
// Locks: m_csItems guards the item map and every item; it is never held while waiting for
// an event, a cloud request or a file copy (except the service's FreeDevice, which queues).
class CExternDeviceManager final : public IExternDeviceItemHost,
                                   public IExternDeviceTaskSink,
                                   public IExternDeviceCommands {
 public:
  struct Setup {
    COrvaneMgrBackupApp* app = nullptr;           // the engine's services and store
    CautoBackupEventProcesser* processor = nullptr;  // the device commands' thread; may be null
    std::wstring rootId;                           // the user's cloud root folder
    std::wstring cacheDir;                         // the account's "ExternDeviceCache" folder
    IInterface* service = nullptr;                 // the device service; the manager ends it
    backup::FTLPool* pool = nullptr;  // the device pool (the caller's, outliving it); null: one of its own
  };

  static constexpr int kMaxWaitingJobs = 6;
  static constexpr plat::DWORD kThrottleMs = 1000;
  static constexpr plat::DWORD kRefusedWaitMs = 1000;
  static constexpr plat::DWORD kCopyFailurePauseMs = 6000;
  static constexpr plat::DWORD kStopWaitMs = 5000;

  CExternDeviceManager(Setup setup, plat::Clock& clock = plat::SystemClock());
  ~CExternDeviceManager() override;  // Stop(kStopWaitMs)
  CExternDeviceManager(const CExternDeviceManager&) = delete;
  CExternDeviceManager& operator=(const CExternDeviceManager&) = delete;

  // The initialised manager of the process; null before Init and after Stop.
  static CExternDeviceManager* GetInstance();

  // Binds the service, starts the dispatch thread and deletes the cache of an earlier run:
  // 1, or 0 (logged). Once.
  int Init();
  int InitPeriphService();
  // Device watching on and off: 1 when the service did it, 0 when it refused or nothing
  // was to be done.
  int StartService();
  int StopService();
  // Ends everything within ms each; false when a thread did not end. Final.
  bool Stop(plat::DWORD ms = kStopWaitMs);

  // Where message 4888 goes (the host's main window); any thread.
  void SetNotifyWnd(plat::HWND hwnd) { m_hNotifyWnd = hwnd; }
  plat::HWND NotifyWnd() const { return m_hNotifyWnd; }

  // Starts copying the device's selected photos into the cache on a thread of their own;
  // false when the device is gone or no thread started.
  bool PreTransportFiles(tagDeviceInfo* device);
  bool SetItemHwnd(const std::wstring& sn, plat::HWND hwnd);
  // The user's commands, posted to the event processor's thread (1032 to 1034); false for
  // an empty identity, without a processor, or when the post failed.
  bool PostPauseDevice(const std::wstring& sn);
  bool PostResumeDevice(const std::wstring& sn);
  bool PostCancelDevice(const std::wstring& sn);
  // On that thread (IExternDeviceCommands): false when the device has no item.
  bool PauseDevice(const std::wstring& sn) override;
  bool ResumeDevice(const std::wstring& sn) override;
  bool CancelDevice(const std::wstring& sn) override;
  // 1 network down, 0 up: each item's window is told; running items pause, paused resume.
  void SetNetworkState(int broken);
  int NetworkBroken() const { return m_nNetBroken; }

  bool AddTaskToItem(const tagBackupTask& task);
  bool UpdateItemProgress(const tagBackupTask& task) override;
  bool CommitItemTask(const tagBackupTask& task, const CAutoBackupTask* object) override;
  void ForgetItemTask(const tagBackupTask& task, const CAutoBackupTask* object) override;

  // The service's file access: 1 when the service did it.
  int CopyFile2Des(tagDeviceFile* file, const std::wstring& target);
  // With buffer: reads up to *size bytes (the cached copy once the device is gone); without
  // one nothing is read. Non-zero when read.
  int LoadFileToMemory(tagDeviceFile* file, std::uint64_t* size, std::uint8_t* buffer);
  void FreeDevice(tagDeviceInfo* device) override;

  // A copy of an item's counts and state for the dialogs and tests; false without one.
  bool ViewItem(const std::wstring& sn, CExternDeviceItem& view);

  // IExternDeviceItemHost.
  void SignalTaskEvent() override { m_evtTask.Set(); }
  void DeleteDeviceCache(const std::wstring& sn) override;
  CBackupDB* Database() override;
  std::wstring NowText() override;

  // The cache folder of one device.
  std::wstring DeviceCacheDir(const std::wstring& sn) const;

 private:
  friend class CExternDeviceCtrl;

  // The dispatch thread: takes runnable tasks one at a time; folders run here, uploads go
  // to the device pool.
  void TaskScheduleThread(plat::StopSignal& stop);
  void SubmitToPool(std::unique_ptr<CAutoBackupTask> task, plat::StopSignal& stop);
  void ExecuteDirTask(std::unique_ptr<CAutoBackupTask> task, plat::StopSignal& stop);
  bool PostDeviceCommand(plat::UINT message, const std::wstring& sn);
  // Runs f on the item of sn under the lock; false without one.
  template <class F>
  bool WithItem(const std::wstring& sn, F f);
  void CopyThreadsStop(plat::DWORD ms, bool& ended);

  static void DeviceFilesFunCallBack(tagDeviceInfo* device);
  static bool DeviceNotifyFunCallBack(tagDeviceInfo* device, const std::int32_t* event);
  static bool DeviceFileFilterFunCallBack(tagDeviceFile* file);

  Setup m_setup;
  plat::Clock& m_clock;
  CExternDeviceRemote m_remote;
  std::map<std::wstring, CExternDeviceItem> m_mapItems;
  std::mutex m_csItems;
  plat::Event m_evtTask{plat::Event::Mode::Auto};
  std::atomic<int> m_nNetBroken{0};
  std::atomic<IInterface*> m_pInterface{nullptr};
  std::atomic<plat::HWND> m_hNotifyWnd{nullptr};
  std::unique_ptr<backup::FTLPool> m_ownPool;  // made by the dispatch thread on first use
  backup::FTLPool* m_pPool = nullptr;          // the dispatch thread's
  std::atomic<bool> m_bStarted{false};
  bool m_bInit = false;
  bool m_bStopped = false;
  plat::Thread m_dispatch{"DeviceDispatch"};
  std::mutex m_copyLock;  // guards m_copies and m_bStopped; taken alone
  std::list<std::unique_ptr<plat::Thread>> m_copies;
};
