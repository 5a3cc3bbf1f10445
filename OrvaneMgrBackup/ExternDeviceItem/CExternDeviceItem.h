#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Database/Backup/ExternDeviceInfo.h"
#include "ExternDeviceItem/IExternDeviceItemHost.h"
#include "Records/BackupTask.h"
#include "plat/WinTypes.h"

class CAutoBackupTask;
struct tagDeviceInfo;

// The states of a device's backup item.
enum ExternDeviceItemState : int {
  EXTERN_ITEM_NEW = 0,        // new or refreshed by an arrival, no backup started
  EXTERN_ITEM_RUNNING = 1,
  EXTERN_ITEM_DONE = 2,       // every task done
  EXTERN_ITEM_FAILURES = 3,   // ended with failed tasks
  EXTERN_ITEM_PAUSED = 4,
  EXTERN_ITEM_CANCELLED = 5,
  EXTERN_ITEM_COPYING = 7,    // the chosen photos are being copied into the cache
};

// One device whose photos are backed up: its tasks by task key (the low 32 bits of the
// photo's or folder's llSeq; smallest first), its counts and bytes, its state, the dialog
// window it reports to (message 1112) and the device record until it is handed back.
//
// Every call is made under the manager's item lock (the item has none of its own). Running
// tasks are not owned: their pool job owns them, and a task leaves the running map (by
// CommitTask or ForgetRunning) before it is destroyed.
class CExternDeviceItem {
 public:
  explicit CExternDeviceItem(IExternDeviceItemHost* host = nullptr) : m_host(host) {}

  // Arrival: state 0, not removed, the row's ids and name, the device record; counts and
  // tasks stay.
  bool SetDirInfo(const tagEDDirMapInfo& row, tagDeviceInfo* device);
  // The dialog that gets the reports: EXTERN_REMOVED at once when the device is gone,
  // else EXTERN_REPLACED to the window it replaces.
  void SetHwnd(plat::HWND hwnd);
  // EXTERN_COPYING for state 7, EXTERN_UPLOADING for state 1.
  void SetState(int state);

  // Queues a task (one of the same key is replaced, yet both count).
  bool AddTask(const tagBackupTask& task);
  // The pending task with the smallest key; false when none.
  bool PopTask(tagBackupTask& task);
  // Back to pending (a pending one of the same key stays); lowerDone takes one off the done
  // count.
  void PutBackTask(const tagBackupTask& task, bool lowerDone);
  int ClearTasks();
  // A task handed to a thread, and a task object about to go (only when still the one
  // running under its key).
  void AddRunning(int key, CAutoBackupTask* task);
  void ForgetRunning(int key, const CAutoBackupTask* task);
  // A pending task no task object can run (an unknown type): ends as failed, once.
  void FailTask(const tagBackupTask& task);

  bool UpdateProgress(const tagBackupTask& task);
  // The end of a task's run (task is the object that ran it): false for a paused or
  // cancelled one. The last task ends the run (EXTERN_ENDED): state 2, or 3 with failures.
  bool CommitTask(const tagBackupTask& task, const CAutoBackupTask* object);
  bool PauseDirItem();
  bool ResumeDirItem();
  bool CancelDirItem();
  bool NotifyDeviceRemoved();
  // Posts message 1112 to the item's window; false (nothing allocated) without a live one.
  bool PostItemEvent(int type, int param1 = 0, int param2 = 0);

  // Runnable: running with a pending task.
  bool Ready() const { return m_nState == EXTERN_ITEM_RUNNING && !m_mapPending.empty(); }

  int m_bRemoved = 0;
  int m_nState = EXTERN_ITEM_NEW;
  int m_nTaskCount = 0;
  int m_nDoneCount = 0;
  std::uint64_t m_llCompleted = 0;
  std::uint64_t m_llTotal = 0;
  std::wstring m_strSN;
  std::wstring m_strRemoteId;
  std::wstring m_strParentId;
  std::wstring m_strDeviceName;
  std::wstring m_strEndTime;
  std::map<int, tagBackupTask> m_mapPending;
  std::map<int, CAutoBackupTask*> m_mapRunning;
  std::map<int, tagBackupTask> m_mapFailed;
  plat::HWND m_hWnd = nullptr;
  tagDeviceInfo* m_pDevice = nullptr;

 private:
  void AddBytes(const tagBackupTask& task);
  int Percent() const;
  // Run ended: the state, EXTERN_ENDED, and for a clean end the counters, cache and record.
  void EndRun();
  void ReleaseDevice(const wchar_t* function, const wchar_t* text);
  void StoreRemoteItem(const tagBackupTask& task);

  IExternDeviceItemHost* m_host;
};

// The task key of a record (its ID: the low 32 bits of the photo's or folder's llSeq).
inline int ExternTaskKey(const tagBackupTask& task) { return task.ID; }
