/*
 * Joins the device manager to the engine below it and the device windows to the host above it.
 * Init creates the service and the manager, and the start, stop and network calls pass through
 * while a manager exists. The windows form a chain: the scan pop-up can open the photo backup
 * dialog, which in turn opens the result dialog. Their hooks capture this object, so it must
 * outlive the calls they make.
 */
#include "AutoBackup/CDeviceBackup.h"

#include "AutoBackup/CAutoBackup.h"
#include "BackupFinishDlg/CBackupFinishDlg.h"
#include "DeviceBackupDlg/CExternDlg.h"
#include "DeviceScanPopup/CExternScanDlg.h"
#include "Engine/CBackupEngine.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "Log/Log.h"
#include "Module/DeviceCachePath.h"
#include "PeriphService/PeriphObject.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ModuleCodes.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/WindowApi.h"

CDeviceBackup::CDeviceBackup(CAutoBackup& module, CBackupEngine& engine) : module_(module), engine_(engine) {}

CDeviceBackup::~CDeviceBackup() { Stop(); }

// manager_ is kept after a successful Init and dropped after a failed one, so a later call can try
// again. Once it succeeded, further calls answer true at once and keep the first main window.
bool CDeviceBackup::Init(plat::HWND mainWindow) {
  if (manager_) return true;
  IInterface* service = nullptr;
  if (CreatePeriphInterface(&service) != plat::S_OK || service == nullptr) return false;
  CExternDeviceManager::Setup setup;
  setup.app = &engine_.App();
  setup.processor = &engine_.Processor();
  setup.rootId = module_.Login().RootId();
  setup.cacheDir = GetExternDeviceCachePath(plat::FromUtf8(plat::DataDir()), module_.Login().Account(), L"");
  setup.service = service;
  manager_ = std::make_unique<CExternDeviceManager>(setup);
  // Set before Init, so that the manager knows where to send its notices from the start.
  manager_->SetNotifyWnd(mainWindow);
  if (manager_->Init() == 1) return true;
  manager_.reset();
  return false;
}

int CDeviceBackup::StartService() { return manager_ ? manager_->StartService() : 0; }

void CDeviceBackup::StopService() {
  if (manager_) manager_->StopService();
}

// The state is kept here too, because OpenBackupDialog reads it when a dialog is made.
void CDeviceBackup::SetNetState(int state) {
  netState_ = state;
  if (manager_) manager_->SetNetworkState(state);
}

// Dropping the manager makes a second call harmless, which the destructor relies on after an
// explicit Stop.
void CDeviceBackup::Stop() {
  if (manager_) manager_->Stop();
  manager_.reset();
}

// A missing host counts as unlocked, so windows are then shown directly.
bool CDeviceBackup::UiLocked() const {
  IApplication* host = module_.Host();
  return host != nullptr && host->CustomMessage(modcode::kIsLocked, 0, 0) != 0;
}

// The host writes into rect and confirms with 1; on another answer the rectangle is ignored.
std::optional<plat::ui::RECT> CDeviceBackup::FloatingRect() const {
  plat::ui::RECT rect{};
  IApplication* host = module_.Host();
  if (host == nullptr || host->CustomMessage(modcode::kFloatingRect, reinterpret_cast<plat::WPARAM>(&rect), 0) != 1) {
    return std::nullopt;
  }
  return rect;
}

void CDeviceBackup::HandToHost(plat::HWND window) const {
  if (IApplication* host = module_.Host()) host->CustomMessage(modcode::kHideForLock, reinterpret_cast<plat::WPARAM>(window), 0);
}

// device must be a non-zero record address, as nMatchCount is read from it at once; the module's
// Notify filters out zero.
plat::HWND CDeviceBackup::CreateScanPopup(plat::LPARAM device) {
  auto* record = reinterpret_cast<tagDeviceInfo*>(device);
  CExternScanDlg::Hooks hooks;
  hooks.openBackup = [this](tagDeviceInfo* d, bool offline) { OpenBackupDialog(d, offline); };
  hooks.dataPoint = [this](const std::wstring& key) { module_.SetDataPoint(key); };
  // Asks the host at the time of the call, so a floating window that has moved or closed meanwhile
  // is seen correctly.
  hooks.keepClear = [this] { return FloatingRect(); };
  auto* popup = new CExternScanDlg(record, record->nMatchCount, hooks);
  if (popup->Create()) return popup->GetSafeHwnd();
  MGR_LOG(CLog::kError, L"CAutoBackup::Notify", L"device scan pop-up not made");
  return nullptr;
}

void CDeviceBackup::OpenBackupDialog(tagDeviceInfo* device, bool offline) {
  CExternDlg::Hooks hooks;
  hooks.dataPoint = [this](const std::wstring& key) { module_.SetDataPoint(key); };
  hooks.uiLocked = [this] { return UiLocked(); };
  hooks.handToHost = [this](plat::HWND window) { HandToHost(window); };
  // result is used during this call alone: its values go to the dialog's constructor, and the
  // finish hooks capture just this object.
  hooks.openResult = [this](const ExternBackupResult& result) {
    CBackupFinishDlg::Hooks finishHooks;
    finishHooks.dataPoint = [this](const std::wstring& key) { module_.SetDataPoint(key); };
    finishHooks.showCloudFolder = [this](const std::wstring& parentId, const std::wstring& folderId) {
      if (IApplication* host = module_.Host())
        host->CustomMessage(modcode::kBackupToDoc, reinterpret_cast<plat::WPARAM>(parentId.c_str()),
                            reinterpret_cast<plat::LPARAM>(folderId.c_str()));
    };
    auto* finish = new CBackupFinishDlg(
        {result.total, result.uploadedBytes, result.folderName, result.parentId, result.folderId}, finishHooks);
    if (!finish->Create()) return;
    // The lock is asked for when the result appears, since it may have changed while the photos
    // were uploading.
    if (UiLocked()) {
      HandToHost(finish->GetSafeHwnd());
    } else {
      plat::ui::ShowWindow(finish->GetSafeHwnd(), plat::ui::SW_SHOW);
    }
  };
  // Either sign of a lost network is enough: offline false with netState_ 1 opens the dialog
  // offline, and just false with 0 opens it online.
  auto* dialog = new CExternDlg(device, offline || netState_ != 0, hooks);
  if (!dialog->Create()) MGR_LOG(CLog::kError, L"CExternScanDlg::OpenBackup", L"photo backup dialog not made");
}
