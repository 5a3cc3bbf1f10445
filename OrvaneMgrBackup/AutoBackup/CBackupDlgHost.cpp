/*
 * Turns the dialog's requests into calls on the module or codes for the host, keeping no state
 * besides the module reference. Folder commands and queries go to the module; small pictures, the
 * cloud picker, the overall state and cloud navigation go through the host's CustomMessage.
 * Requests and result slots for the host live on the stack here, so it has to fill them before it
 * returns. Without a host, these requests do nothing and answer null or false where they have a
 * result.
 */
#include "AutoBackup/CBackupDlgHost.h"

#include "AutoBackup/CAutoBackup.h"
#include "AutoBackup/FolderShower.h"
#include "AutoBackupDlg/QtBackupFolderChooser.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/FolderPickRecords.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/ModuleRecords.h"

namespace {

// Takes pointers to const as well, since the integer no longer carries the const. Callers cast the
// result once more when the pointer travels in the LPARAM.
template <typename T>
plat::WPARAM AsParam(T* p) {
  return reinterpret_cast<plat::WPARAM>(p);
}

}  // namespace

const plat::ui::Image* CBackupDlgHost::SmallIcon(const std::wstring& name, bool folder) {
  IApplication* host = module_.Host();
  if (host == nullptr) return nullptr;
  // item borrows the text of name for the length of the call. image starts as null, so a host that
  // supplies no picture yields null.
  CatalogueItem item;
  item.name = name.c_str();
  item.kind = folder ? 0 : 1;
  plat::ui::Image* image = nullptr;
  host->CustomMessage(modcode::kSmallIcon, AsParam(&item), static_cast<plat::LPARAM>(AsParam(&image)));
  return image;
}

void CBackupDlgHost::ReportOverallState(int state) {
  if (IApplication* host = module_.Host()) host->CustomMessage(modcode::kBackupState, 0, state);
}

void CBackupDlgHost::ShowInFolder(const std::wstring& path) { ShowInFileManager(path); }

// The module's marking_ poster is built over this same poster, so the window set here is also the
// target for the folder rows and the engine's notices.
void CBackupDlgHost::PublishWindow(plat::HWND window) { module_.Poster().SetWindow(window); }

bool CBackupDlgHost::ProcessorRunning() { return module_.ProcessorRunning(); }

std::wstring CBackupDlgHost::UnavailableText() { return module_.UnavailableText(); }

bool CBackupDlgHost::AddAutoBackupDir(const std::wstring& path, const std::wstring& parentId) {
  return module_.AddAutoBackupDir(path, parentId);
}

bool CBackupDlgHost::PauseBackupDir(const std::wstring& path) { return module_.PauseBackupDir(path); }

bool CBackupDlgHost::ResumeBackupDir(const std::wstring& path) { return module_.ResumeBackupDir(path); }

bool CBackupDlgHost::CancelBackupDir(const std::wstring& path) { return module_.CancelBackupDir(path); }

bool CBackupDlgHost::GetCloudLocation(const std::wstring& path, std::wstring& remoteId, std::wstring& parentId) {
  return module_.GetCloudLocation(path, remoteId, parentId);
}

void CBackupDlgHost::ShowCloudFolder(const std::wstring& parentId, const std::wstring& folderId) {
  if (IApplication* host = module_.Host())
    host->CustomMessage(modcode::kBackupToDoc, AsParam(parentId.c_str()), static_cast<plat::LPARAM>(AsParam(folderId.c_str())));
}

bool CBackupDlgHost::ChooseLocalFolder(plat::HWND owner, std::wstring& folder) { return ChooseBackupFolder(owner, folder); }

bool CBackupDlgHost::PickCloudFolder(plat::HWND owner, std::wstring& folderId) {
  IApplication* host = module_.Host();
  if (host == nullptr) return false;
  FolderPickRequest request;
  request.parent = owner;
  request.title = L"选择存放的云盘位置";
  // A dialogResult other than 1 counts as no choice and leaves the caller's folderId as it was.
  FolderPickResult result;
  host->CustomMessage(modcode::kChooseFolder1, AsParam(&request), static_cast<plat::LPARAM>(AsParam(&result)));
  if (result.dialogResult != 1) return false;
  folderId = result.chosenId;
  return true;
}

int CBackupDlgHost::ShowBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
                            plat::UINT icon) {
  return UMessageBox(parent, text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

void CBackupDlgHost::RecordUsage(const std::wstring& key) { module_.SetDataPoint(key); }
