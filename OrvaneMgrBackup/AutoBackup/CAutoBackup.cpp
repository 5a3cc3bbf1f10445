/*
 * Runs the backup module from start to exit around one account's database and folder lock. Init
 * settles databasePath_, which StartEngine later hands to the engine, so Init has to come before
 * GetModule. GetModule makes the dialog first, then the engine, the folder rows and the device
 * backup; Stop ends the device backup before the engine it works on. Folder commands travel to the
 * engine's thread as posted messages that own their data, and created cloud folders come back
 * through folderRelay_ to the host.
 */
#include "AutoBackup/CAutoBackup.h"

#include <filesystem>

#include "AutoBackup/BackupUsage.h"
#include "AutoBackup/CDeviceBackup.h"
#include "AutoBackup/IDeviceBackup.h"
#include "AutoBackupDlg/CAutoBackupDlg.h"
#include "Database/AccountFolder.h"
#include "Database/Backup/CBackupDB.h"
#include "Engine/CBackupEngine.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "Log/Log.h"
#include "Log/LogStart.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ModuleCodes.h"
#include "Records/BackupDirRequest.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "Services/BackupPaths.h"
#include "XLogger/XTrace.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/LocalPath.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"

namespace {

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsFolder(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::is_directory(plat::ToFsPath(path), error);
}

}  // namespace

CAutoBackup& CAutoBackup::GetInstance() {
  // Never freed: the host keeps the pointer until the process ends.
  static CAutoBackup* const module = new CAutoBackup();
  return *module;
}

// marker_ is declared ahead of icons_ in the class, so it is already built when icons_ receives
// it; members are built in the order of their declaration, not of this list.
CAutoBackup::CAutoBackup() : icons_(marker_, plat::FromUtf8(plat::ProgramDir()) + L"/images/BkImage/autoBackupDir.png") {}

bool CAutoBackup::Init(IApplication* host) {
  XLOGGER::InitTrace();
  if (StartDeliverableLog(*CLog::GetInstance(), L"AutoBackup.log") == 0) {
    MGR_LOG(CLog::kInfo, L"COrvaneMgrBackupApp::InitInstance",
            L"\n\n\n     ******************AutoBackup日志初始化成功*****************************\n");
  }
  host_ = host;
  const std::string folder = accountfolder::Make(plat::DataDir(), values_.Account());
  if (folder.empty()) {
    MGR_LOG(CLog::kError, L"CAutoBackup::AUTOBACKUP_InitUserEnv", L"Input is null !");
    return false;
  }
  databasePath_ = plat::JoinPath(folder, "autoBackup.db");
  // The probe tests that the database opens and ends with this function; the engine is later given
  // the path, not this object.
  CBackupDB probe;
  if (!probe.InitDatabase(databasePath_)) {
    MGR_LOG(CLog::kError, L"CAutoBackup::AUTOBACKUP_InitUserEnv", L"Initate BackupDB failed!");
    return false;
  }
  return true;
}

// A refused engine start leaves the result at 1: the dialog stays in place and UnavailableText
// supplies the reason. A later call keeps the dialog and tries the engine again.
int CAutoBackup::GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) {
  MGR_LOG(CLog::kInfo, L"CAutoBackup::GetModule", L"开始创建自动备份窗口");
  if (!dlg_) {
    dlg_ = std::make_unique<CAutoBackupDlg>(dlgHost_);
    if (!dlg_->Create(parent)) MGR_LOG(CLog::kError, L"CAutoBackup::GetModule", L"创建自动备份窗口失败");
  }
  MGR_LOG(CLog::kInfo, L"CAutoBackup::GetModule", L"创建自动备份窗口结束");
  if (view != nullptr) *view = dlg_->GetSafeHwnd();
  CopyModuleText(name, L"AutoBackupDlg");
  CopyModuleText(title, L"自动备份");
  MGR_LOG(CLog::kInfo, L"CAutoBackup::GetModule", L"开始加载自动备份目录");
  if (StartEngine()) {
    LoadAutoBackupDir();
    // A device backup set through SetDeviceBackup is kept, and so is the one made by an earlier
    // call.
    if (device_ == nullptr) {
      deviceBackup_ = std::make_unique<CDeviceBackup>(*this, *engine_);
      device_ = deviceBackup_.get();
    }
  }
  MGR_LOG(CLog::kInfo, L"CAutoBackup::GetModule", L"加载自动备份目录结束");
  InitExternDeviceMgr(parent);
  return 1;
}

// The folder lock comes first, so that no engine object exists while another process serves the
// account. engine_ is filled after a successful Start, which lets the test on the first line stand
// for "already started".
bool CAutoBackup::StartEngine() {
  if (engine_) return true;
  servedElsewhere_ = !foldersLock_.Take(values_.Account());
  if (servedElsewhere_) {
    MGR_LOG(CLog::kError, L"CAutoBackup::AUTOBACKUP_Initialize", L"本帐号的备份文件夹正由另一个程序备份，自动备份未启动！");
    return false;
  }
  auto engine = std::make_unique<CBackupEngine>();
  CBackupEngine::Setup setup;
  setup.account = values_.Account();
  setup.deviceId = values_.DeviceId();
  setup.databasePath = databasePath_;
  setup.window = &marking_;
  // The relay's window must exist before Start: the engine's threads may report a folder as soon
  // as they run, and Post drops a folder when there is no window.
  folderRelay_.Open();
  setup.folderCreated = [this](const tagCatalogInfo& folder) { folderRelay_.Post(folder); };
  const int result = engine->Start(setup);
  if (result == 0) {
    engine_ = std::move(engine);
    return true;
  }
  MGR_LOG(CLog::kError, L"CAutoBackup::AUTOBACKUP_Initialize", L"初始化自动备份工作线程失败！%d", result);
  // The lock is given up after a confirmed stop; otherwise another process could take the folders
  // while a part of this engine still works on them.
  if (engine->Stop()) {
    foldersLock_.Release();
  } else {
    (void)engine.release();  // a part still runs: it ends with the process, the folders held
  }
  return false;
}

// A folder missing on disk keeps its binding (an unmounted disk comes back; the engine
// reports it with 4886 at its scan) and its row, so that the user can still remove it.
void CAutoBackup::LoadAutoBackupDir() {
  std::vector<tagBackupDirInfo> dirs;
  engine_->Database().SelectAllDirMap(dirs);
  // Counts the folders present on disk, not the rows. With three bound folders of which one is
  // missing, three notices are posted and the usage record says "2"; with none present no record
  // is made.
  int served = 0;
  for (const tagBackupDirInfo& dir : dirs) {
    auto notice = std::make_unique<tagBackupDirNotify>();
    notice->strLocalPath = dir.LOCAL_PATH;
    notice->strDirName = GetFileNameFromPath(dir.LOCAL_PATH);
    notice->strBackupTime = dir.BACKUP_TIME;
    notice->nShowState = ConvertDirState(dir.BACKUP_STATE);
    if (notice->nShowState == 3) notice->nPercent = 0;
    if (IsFolder(dir.LOCAL_PATH)) {
      ++served;
    } else {
      MGR_LOG(CLog::kWarn, L"CAutoBackup::LoadAutoBackupDir", L"本地备份目录不存在! BackupDir:[%s]", dir.LOCAL_PATH);
    }
    marking_.Post(WM_BACKUP_DIR_ADDED, 0, std::move(notice));
  }
  if (served > 0) RecordBackupUsage(values_.Account(), L"Term.Mgr.AutoBackupUser", std::to_wstring(served));
}

// Answers 0 when the device backup is absent or cannot be prepared. With photo backup switched off
// the answer is 1 although no watch was started, so 1 does not prove a running watch.
int CAutoBackup::InitExternDeviceMgr(plat::HWND parent) {
  if (device_ == nullptr || !device_->Init(parent)) {
    MGR_LOG(CLog::kError, L"CAutoBackup::InitExternDeviceMgr", L"初始化外设自动备份工作环境失败！");
    return 0;
  }
  return IsPhotoBackupOn(plat::FromUtf8(plat::DataDir()), values_.Account()) ? device_->StartService() : 1;
}

int CAutoBackup::Notify(int code, plat::WPARAM w, plat::LPARAM l) {
  switch (code) {
    case kShowDialog:
      if (dlg_ && plat::IsWindow(dlg_->GetSafeHwnd())) dlg_->ShowCentred();
      return 1;
    case kNetState:
      // netState_ begins at 0 and repeats are filtered: the notices 0, 1, 1, 0 reach an existing
      // device backup as 1 and then 0.
      if (static_cast<int>(w) != netState_) {
        netState_ = static_cast<int>(w);
        if (device_ != nullptr) device_->SetNetState(netState_);
      }
      netState_ = static_cast<int>(w);
      return 1;
    case kDeviceWatch:
      if (device_ != nullptr) {
        if (l == 1)
          device_->StartService();
        else
          device_->StopService();
      }
      return 1;
    case kDeviceScan:
      if (w != 0) ShowScanPopup(static_cast<plat::LPARAM>(w));
      return 1;
    default:
      return 0;
  }
}

void CAutoBackup::ShowScanPopup(plat::LPARAM device) {
  const plat::HWND popup = device_ != nullptr ? device_->CreateScanPopup(device) : nullptr;
  if (popup == nullptr) return;
  // Under the interface lock the host gets the window handle before the pop-up is hidden.
  // Otherwise the pop-up is shown without activation, so it does not take the keyboard focus from
  // the user's current window.
  if (host_ != nullptr && host_->CustomMessage(modcode::kIsLocked, 0, 0) != 0) {
    host_->CustomMessage(modcode::kHideForLock, reinterpret_cast<plat::WPARAM>(popup), 0);
    plat::ui::ShowWindow(popup, plat::ui::SW_HIDE);
  } else {
    plat::ui::ShowWindow(popup, plat::ui::SW_SHOWNOACTIVATE);
  }
}

// StartEngine reads the device id while it builds the engine's setup, so this code has to arrive
// before GetModule.
int CAutoBackup::Sync(int code, plat::WPARAM w, plat::LPARAM) {
  if (code != kDeviceId) return 0;
  return values_.SetDeviceId(reinterpret_cast<const wchar_t*>(w));
}

bool CAutoBackup::CanQuit() {
  icons_.ExitCloseDesktopFile();
  return true;
}

// The device backup goes first because it uses the engine's services and thread. The database is
// closed and the lock released after the engine confirms its end within 10000 ms; on a timeout
// both stay as they are, since engine threads may still be using them.
void CAutoBackup::Stop() {
  if (deviceBackup_) deviceBackup_->Stop();
  if (engine_ && engine_->Stop(kStopWaitMs)) {
    engine_->Database().Close();  // nothing of the engine runs any more
    foldersLock_.Release();
  }
  folderRelay_.Close();
  icons_.ExitCloseDesktopFile();
}

// The host gets the address of a record that the relay frees after this call, so it has to copy
// what it wants to keep.
void CAutoBackup::TellFolderCreated(const tagCatalogInfo& folder) {
  if (host_ != nullptr) host_->CustomMessage(modcode::kFolderCreated, reinterpret_cast<plat::WPARAM>(&folder), 0);
}

bool CAutoBackup::ProcessorRunning() const { return engine_ && engine_->Processor().ThreadSerial() != 0; }

// servedElsewhere_ starts as false, so before the first start attempt the general "not started"
// text is the answer.
std::wstring CAutoBackup::UnavailableText() const {
  if (ProcessorRunning()) return {};
  return servedElsewhere_ ? L"本帐号的文件夹正由另一个程序备份，自动备份暂不可用。" : L"自动备份未能启动，暂不可用。";
}

// True means that the message was queued, not that the command succeeded. The path is copied to
// the heap because the caller's string may be gone when the engine's thread reads it.
bool CAutoBackup::PostPath(plat::UINT message, const std::wstring& path) {
  return ProcessorRunning() && !path.empty() &&
         plat::PostOwnedThreadMessage(engine_->Processor().ThreadSerial(), message, std::make_unique<std::wstring>(path));
}

bool CAutoBackup::AddAutoBackupDir(const std::wstring& path, const std::wstring& parentId) {
  XLOGGER::XTrace trace("CAutoBackup::AddAutoBackupDir", __FILE__, __LINE__);
  if (!ProcessorRunning() || path.empty() || parentId.empty()) return false;
  auto request = std::make_unique<BackupDirRequest>();
  request->localPath = path;
  request->parentId = parentId;
  return plat::PostOwnedThreadMessage(engine_->Processor().ThreadSerial(), WM_BACKUP_ADD_DIR, std::move(request));
}

bool CAutoBackup::PauseBackupDir(const std::wstring& path) { return PostPath(WM_BACKUP_PAUSE_DIR, path); }

bool CAutoBackup::CancelBackupDir(const std::wstring& path) { return PostPath(WM_BACKUP_CANCEL_DIR, path); }

bool CAutoBackup::ResumeBackupDir(const std::wstring& path) { return PostPath(WM_BACKUP_RESUME_DIR, path); }

// Reads the database directly on the calling thread, so it needs the engine object but not a
// running processor. The outputs stay untouched on false.
bool CAutoBackup::GetCloudLocation(const std::wstring& path, std::wstring& remoteId, std::wstring& parentId) {
  if (path.empty() || !engine_) return false;
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = path;
  if (!engine_->Database().SelectDirMapByLocalPath(dir)) return false;
  remoteId = dir.REMOTE_ID;
  // A parent id that contains kRootSuffix, such as a prefix followed by it, is cut down to
  // kRootSuffix alone; another parent id is returned unchanged.
  const bool root = dir.PARENT_ID.find(CBackupLoginValues::kRootSuffix) != std::wstring::npos;
  parentId = root ? std::wstring(CBackupLoginValues::kRootSuffix) : dir.PARENT_ID;
  return true;
}

void CAutoBackup::SetDataPoint(const std::wstring& key) { RecordBackupUsage(values_.Account(), key); }
