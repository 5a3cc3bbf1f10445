/*
 * Connects the device service, which reports devices through static callbacks, with the map of
 * backup items that the dispatch, copy and command threads share. Init claims the process-wide
 * instance slot, binds the service and starts the dispatch thread; StartService then turns device
 * watching on. A scan result is posted to the notify window, and PreTransportFiles later starts a
 * copy thread that fills the device's item with tasks. Access to an item goes through m_csItems,
 * mostly by way of WithItem, while service calls load m_pInterface and do nothing once it is null.
 * Stop undoes all this in a fixed order and is final.
 */
#include "ExternDevice/CExternDeviceManager.h"

#include "ExternDevice/CExternDeviceCtrl.h"
#include "ExternDevice/DeviceNames.h"
#include "FTLPool/FTLPool.h"
#include "Log/Log.h"
#include "Records/BackupMessages.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Untils/BackupUntils.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

std::atomic<CExternDeviceManager*> g_instance{nullptr};

}  // namespace

// app must already be set here, because m_remote is bound to *m_setup.app. m_setup is declared
// before m_remote, so it has been filled by the time its fields are read.
CExternDeviceManager::CExternDeviceManager(Setup setup, plat::Clock& clock)
    : m_setup(std::move(setup)), m_clock(clock), m_remote(*m_setup.app, m_setup.rootId) {}

// After an explicit Stop this returns at once, as m_bStopped is already set.
CExternDeviceManager::~CExternDeviceManager() { Stop(kStopWaitMs); }

CExternDeviceManager* CExternDeviceManager::GetInstance() { return g_instance.load(); }

int CExternDeviceManager::InitPeriphService() {
  constexpr const wchar_t* kFunction = L"CExternDeviceManager::InitPeriphService";
  m_pInterface = m_setup.service;
  if (m_setup.service == nullptr) {
    MGR_LOG(CLog::kError, kFunction, L"外设服务接口获取失败！");
    return 0;
  }
  tagExternDeviceCallBack callbacks;
  callbacks.DeviceFilesCallBack = &CExternDeviceManager::DeviceFilesFunCallBack;
  callbacks.DeviceNotifyCallBack = &CExternDeviceManager::DeviceNotifyFunCallBack;
  callbacks.DeviceFileFilterCallBack = &CExternDeviceManager::DeviceFileFilterFunCallBack;
  if (m_setup.service->Init(plat::ByRef(&callbacks)) != plat::S_OK) {
    MGR_LOG(CLog::kError, kFunction, L"外设服务接口初始化失败！");
    return 0;
  }
  return 1;
}

// One attempt per object: m_bInit is set before the steps that can fail, so a second call returns
// 0 whatever the first one gave.
int CExternDeviceManager::Init() {
  constexpr const wchar_t* kFunction = L"CExternDeviceManager::Init";
  if (m_bInit || m_setup.app == nullptr) return 0;
  CExternDeviceManager* none = nullptr;
  // The exchange succeeds only on an empty slot, so a second manager in the process gets 0. The
  // slot is filled before the service is bound because the static callbacks find the manager only
  // through it.
  if (!g_instance.compare_exchange_strong(none, this)) return 0;
  m_bInit = true;
  if (InitPeriphService() == 0) {
    MGR_LOG(CLog::kError, kFunction, L"InitExternDeviceServer fail!");
    return 0;
  }
  if (!m_dispatch.Start([this](plat::StopSignal& stop) { TaskScheduleThread(stop); })) {
    MGR_LOG(CLog::kError, kFunction, L"创建外设文件备份任务调度线程失败！");
    return 0;
  }
  Untils::DeletePathSilent(m_setup.cacheDir);
  if (m_setup.processor != nullptr) m_setup.processor->SetDeviceCommands(this);
  return 1;
}

int CExternDeviceManager::StartService() {
  IInterface* service = m_pInterface.load();
  if (service == nullptr || m_bStarted) return 0;
  if (service->MonitorDevices() != plat::S_OK) {
    MGR_LOG(CLog::kError, L"CExternDeviceManager::StartService", L"MonitorDevices Fail!");
    return 0;
  }
  // Set only after the service agreed, so a refused start can be tried again, while a repeated
  // start returns 0 without calling the service.
  m_bStarted = true;
  MGR_LOG(CLog::kInfo, L"CExternDeviceManager::StartService", L"MonitorDevices Success!");
  return 1;
}

int CExternDeviceManager::StopService() {
  IInterface* service = m_pInterface.load();
  if (service == nullptr || !m_bStarted) return 0;
  if (service->StopMonitor() != plat::S_OK) {
    MGR_LOG(CLog::kError, L"CExternDeviceManager::StopService", L"StopMonitor Fail!");
    return 0;
  }
  m_bStarted = false;
  MGR_LOG(CLog::kInfo, L"CExternDeviceManager::StopService", L"StopMonitor Success!");
  return 1;
}

// The service goes last: until then no thread of the manager can be inside one of its calls
// (they read m_pInterface, which is cleared first), and records it still holds are freed by it.
bool CExternDeviceManager::Stop(plat::DWORD ms) {
  {
    // The flag changes under the lock that PreTransportFiles holds from its check to its
    // push_back. A copy thread is therefore either in m_copies before CopyThreadsStop runs or is
    // not started at all.
    std::lock_guard<std::mutex> hold(m_copyLock);
    if (m_bStopped) return true;
    m_bStopped = true;
  }
  if (m_setup.processor != nullptr) m_setup.processor->SetDeviceCommands(nullptr);
  m_pInterface = nullptr;
  m_dispatch.RequestStop();
  bool ended = true;
  CopyThreadsStop(ms, ended);
  const bool dispatchEnded = m_dispatch.Join(ms);
  ended = dispatchEnded && ended;
  // The dispatch thread creates m_ownPool on first use, so the pointer is read only once that
  // thread has ended. A pool passed in through Setup belongs to the caller and is not stopped
  // here.
  if (dispatchEnded && m_ownPool != nullptr) ended = m_ownPool->Stop(ms) && ended;
  if (m_setup.service != nullptr) m_setup.service->Release();  // its threads end: no more callbacks
  CExternDeviceManager* self = this;
  // Clears the slot only if it holds this object; a manager that Init refused leaves the
  // registered one in place.
  g_instance.compare_exchange_strong(self, nullptr);
  return ended;
}

void CExternDeviceManager::CopyThreadsStop(plat::DWORD ms, bool& ended) {
  std::lock_guard<std::mutex> hold(m_copyLock);
  // All threads are asked to stop before the first join, so they wind down side by side. Join
  // stands left of && so that it also runs for the remaining threads after one has timed out.
  for (auto& thread : m_copies) thread->RequestStop();
  for (auto& thread : m_copies) ended = thread->Join(ms) && ended;
  m_copies.clear();
}

void CExternDeviceManager::DeviceFilesFunCallBack(tagDeviceInfo* device) {
  CExternDeviceManager* self = GetInstance();
  if (self == nullptr || device == nullptr || device->strDeviceId.empty()) return;
  if (device->nMatchCount == 0) {
    MGR_LOG(CLog::kInfo, L"CExternDeviceManager::DeviceFilesFunCallBack", L"符合过滤条件的文件个数为0");
    return;
  }
  // The message carries the raw pointer, not a copy, so the record has to stay alive until the
  // window has handled it.
  const plat::HWND hwnd = self->NotifyWnd();
  if (hwnd != nullptr && plat::IsWindow(hwnd)) {
    plat::PostMessage(hwnd, WM_EXTERN_DEVICE_SCANNED, reinterpret_cast<plat::WPARAM>(device), 0);
  }
}

bool CExternDeviceManager::DeviceNotifyFunCallBack(tagDeviceInfo* device, const std::int32_t* event) {
  CExternDeviceManager* self = GetInstance();
  if (self == nullptr || event == nullptr) return false;
  CExternDeviceCtrl ctrl(*self);
  if (*event == DEVICE_ARRIVED) return ctrl.InsertDevice(device);
  if (*event == DEVICE_REMOVED) return ctrl.RemoveDevice(device);
  return false;
}

bool CExternDeviceManager::DeviceFileFilterFunCallBack(tagDeviceFile* file) {
  CExternDeviceManager* self = GetInstance();
  return self != nullptr && CExternDeviceCtrl(*self).IsFileNeedBackup(file);
}

bool CExternDeviceManager::PreTransportFiles(tagDeviceInfo* device) {
  constexpr const wchar_t* kFunction = L"CExternDeviceManager::PreTransportFiles";
  if (device == nullptr || device->bRemoved == 1) {
    MGR_LOG(CLog::kWarn, kFunction, L"界面选择返回后该设备已经无效！");
    return false;
  }
  // Held until the thread is in the list, so that Stop cannot miss it. Threads that have finished
  // are dropped here, which keeps the list from growing with each copy.
  std::lock_guard<std::mutex> hold(m_copyLock);
  if (m_bStopped) return false;
  m_copies.remove_if([](const std::unique_ptr<plat::Thread>& thread) { return !thread->Running(); });
  auto thread = std::make_unique<plat::Thread>("DeviceCopy");
  if (!thread->Start([this, device](plat::StopSignal& stop) { CExternDeviceCtrl(*this).PreTransportFiles(device, stop); })) {
    MGR_LOG(CLog::kError, kFunction, L"创建缓存外设文件到本地并创建上传任务线程失败！");
    return false;
  }
  m_copies.push_back(std::move(thread));
  return true;
}

// f runs with m_csItems held, and the mutex is not recursive: f must not call anything that locks
// it again, such as AddTaskToItem or ViewItem. False means either that sn has no item or that f
// itself returned false.
template <class F>
bool CExternDeviceManager::WithItem(const std::wstring& sn, F f) {
  std::lock_guard<std::mutex> hold(m_csItems);
  auto it = m_mapItems.find(sn);
  if (it == m_mapItems.end()) return false;
  return f(it->second);
}

bool CExternDeviceManager::SetItemHwnd(const std::wstring& sn, plat::HWND hwnd) {
  return WithItem(sn, [&](CExternDeviceItem& item) {
    item.SetHwnd(hwnd);
    return true;
  });
}

// The string is handed over with the message, so the caller's sn may go away at once. At most 259
// characters travel: an identity of 300 arrives as its first 259. A thread serial of 0 is taken as
// no thread to post to.
bool CExternDeviceManager::PostDeviceCommand(plat::UINT message, const std::wstring& sn) {
  if (sn.empty() || m_setup.processor == nullptr) return false;
  const plat::DWORD thread = m_setup.processor->ThreadSerial();
  return thread != 0 && plat::PostOwnedThreadMessage(thread, message, std::make_unique<std::wstring>(sn.substr(0, 259)));
}

bool CExternDeviceManager::PostPauseDevice(const std::wstring& sn) { return PostDeviceCommand(WM_BACKUP_PAUSE_DEVICE, sn); }
bool CExternDeviceManager::PostResumeDevice(const std::wstring& sn) {
  return PostDeviceCommand(WM_BACKUP_RESUME_DEVICE, sn);
}
bool CExternDeviceManager::PostCancelDevice(const std::wstring& sn) {
  return PostDeviceCommand(WM_BACKUP_CANCEL_DEVICE, sn);
}

bool CExternDeviceManager::PauseDevice(const std::wstring& sn) {
  return WithItem(sn, [](CExternDeviceItem& item) { return item.PauseDirItem(); });
}
bool CExternDeviceManager::ResumeDevice(const std::wstring& sn) {
  return WithItem(sn, [](CExternDeviceItem& item) { return item.ResumeDirItem(); });
}
bool CExternDeviceManager::CancelDevice(const std::wstring& sn) {
  return WithItem(sn, [](CExternDeviceItem& item) { return item.CancelDirItem(); });
}

void CExternDeviceManager::SetNetworkState(int broken) {
  // Stored before the lock is taken, so a copy ending at this moment is not missed. If it still
  // reads 0 and sets its item running, the loop below finds that item and pauses it; if it reads
  // 1, it pauses the item itself.
  m_nNetBroken = broken;
  std::lock_guard<std::mutex> hold(m_csItems);
  for (auto& [sn, item] : m_mapItems) {
    item.PostItemEvent(EXTERN_NETWORK, broken);
    // Only running and paused items change here. An item still being copied keeps its state, and
    // PreTransportFiles of CExternDeviceCtrl looks at m_nNetBroken when the copy ends.
    if (broken == 1 && item.m_nState == EXTERN_ITEM_RUNNING) item.PauseDirItem();
    if (broken == 0 && item.m_nState == EXTERN_ITEM_PAUSED) item.ResumeDirItem();
  }
}

// BACKUP_DIR of a device task holds the device identity, which is the key of m_mapItems; this and
// the next three methods find the item by it.
bool CExternDeviceManager::AddTaskToItem(const tagBackupTask& task) {
  return WithItem(task.BACKUP_DIR, [&](CExternDeviceItem& item) { return item.AddTask(task); });
}
bool CExternDeviceManager::UpdateItemProgress(const tagBackupTask& task) {
  return WithItem(task.BACKUP_DIR, [&](CExternDeviceItem& item) { return item.UpdateProgress(task); });
}
bool CExternDeviceManager::CommitItemTask(const tagBackupTask& task, const CAutoBackupTask* object) {
  return WithItem(task.BACKUP_DIR, [&](CExternDeviceItem& item) { return item.CommitTask(task, object); });
}
void CExternDeviceManager::ForgetItemTask(const tagBackupTask& task, const CAutoBackupTask* object) {
  WithItem(task.BACKUP_DIR, [&](CExternDeviceItem& item) {
    item.ForgetRunning(ExternTaskKey(task), object);
    return true;
  });
}

// The whole item is copied under the lock, so counts and state in view belong to the same moment;
// later changes do not reach it.
bool CExternDeviceManager::ViewItem(const std::wstring& sn, CExternDeviceItem& view) {
  return WithItem(sn, [&](CExternDeviceItem& item) {
    view = item;
    return true;
  });
}

int CExternDeviceManager::CopyFile2Des(tagDeviceFile* file, const std::wstring& target) {
  IInterface* service = m_pInterface.load();
  if (service == nullptr || file == nullptr || target.empty()) return 0;
  return service->CopyFile2Des(plat::ByRef(file), plat::ByRef(const_cast<wchar_t*>(target.c_str()))) == plat::S_OK
             ? 1
             : 0;
}

int CExternDeviceManager::LoadFileToMemory(tagDeviceFile* file, std::uint64_t* size, std::uint8_t* buffer) {
  IInterface* service = m_pInterface.load();
  if (service == nullptr || file == nullptr || buffer == nullptr || size == nullptr) return 0;
  // Once the device is removed its files can be read only from the cache, so the request turns to
  // the copy that CopyFolderFiles made.
  if (file->pFolder != nullptr && file->pFolder->pDevice != nullptr && file->pFolder->pDevice->bRemoved == 1) {
    return CExternDeviceCtrl(*this).LoadCachedFile(file, size, buffer);
  }
  return service->LoadFileToMemory(plat::ByRef(file), size, buffer) == plat::S_OK ? 1 : 0;
}

void CExternDeviceManager::FreeDevice(tagDeviceInfo* device) {
  IInterface* service = m_pInterface.load();
  if (service == nullptr || device == nullptr) return;
  plat::VARIANT record = plat::ByRef(device);
  service->FreeDevice(&record);
}

void CExternDeviceManager::DeleteDeviceCache(const std::wstring& sn) {
  const std::wstring dir = DeviceCacheDir(sn);
  if (!dir.empty()) Untils::DeletePathSilent(dir);
}

CBackupDB* CExternDeviceManager::Database() { return m_setup.app->Database(); }

std::wstring CExternDeviceManager::NowText() { return m_setup.app->NowText(); }

// Empty when either part is missing. DeleteDeviceCache relies on this: with an empty sn the path
// would otherwise be the root of all device caches, and deleting it would take the other devices'
// copies too.
std::wstring CExternDeviceManager::DeviceCacheDir(const std::wstring& sn) const {
  if (m_setup.cacheDir.empty() || sn.empty()) return {};
  return m_setup.cacheDir + L"/" + SafeNameComponent(sn);
}
