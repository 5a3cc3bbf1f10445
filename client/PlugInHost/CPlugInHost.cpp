/*
 * Takes each module through the same stages: load the library, create the object, initialise it
 * with this host, publish it in its slot, then ask it for its view. The file-manager module has to
 * come first, because the share, subscription and backup modules are created with the account and
 * prefix it supplies. A module that fails before publication leaves its slot empty, so a later
 * call can try again. The router reads the same slots, so a module receives codes as soon as its
 * slot is filled.
 */
#include "PlugInHost/CPlugInHost.h"

#include <utility>

#include "Log/Log.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/ModuleCodes.h"

using plat::WPARAM;

namespace {

template <typename T>
WPARAM AsParam(T* p) {
  return reinterpret_cast<WPARAM>(p);
}

}  // namespace

CPlugInHost::CPlugInHost(IHostShell& shell, std::string folder, plat::Clock& clock)
    : shell_(shell), folder_(std::move(folder)), clock_(clock) {}

// A library that is already loaded counts as success, so a retry after a failed creation goes
// straight to the object.
bool CPlugInHost::LoadLibrary(ModuleLibrary& lib, const char* name) {
  if (lib.IsLoaded() || lib.Load(folder_, name)) return true;
  MGR_LOG(CLog::kError, L"CPlugInHost::LoadLibrary", L"load %hs failed: %hs", name, lib.Error().c_str());
  return false;
}

IModule* CPlugInHost::LoadModule(ModuleLibrary& lib, const char* name, int type, const void* first,
                                 const void* second) {
  if (!LoadLibrary(lib, name)) return nullptr;
  IModule* module = lib.Create(type, first, second);
  if (module == nullptr) MGR_LOG(CLog::kError, L"CPlugInHost::LoadModule", L"CreateObject of %hs returned 0", name);
  return module;
}

// While Init runs, the module already holds the host and may call it, but its slot is still empty;
// Module returns null for it until Init has succeeded.
bool CPlugInHost::InitModule(ModuleSlot slot, IModule* module) {
  // A module that cannot work gets no slot, so no code reaches it.
  if (module == nullptr || !module->Init(this)) return false;
  slots_.module[slot] = module;
  return true;
}

// A module that is already loaded gives true here, whereas the share, subscription and backup
// loaders give false.
bool CPlugInHost::InitDocModule() {
  if (Module(kSlotDoc) != nullptr) return true;
  return InitModule(kSlotDoc, LoadModule(doc_, kDocLibrary, kModuleDoc, nullptr, nullptr));
}

// The slot must be filled, since its pointer is used untested; the loaders call this only after
// InitModule or InitDocModule has succeeded. The name and title are required buffers whose
// contents are dropped.
void CPlugInHost::CreateView(ModuleSlot slot) {
  wchar_t name[kModuleTextUnits] = {};
  wchar_t title[kModuleTextUnits] = {};
  plat::HWND view = nullptr;
  slots_.module[slot].load()->GetModule(shell_.MainWindow(), name, title, &view);
  slots_.view[slot] = view;
}

// Also called after a share or subscription view is made, so a floating window that appeared after
// the file-manager view still gets handed over.
void CPlugInHost::GiveFloatingWindow() {
  IModule* doc = Module(kSlotDoc);
  plat::HWND floating = shell_.FloatingWindow();
  if (doc != nullptr && shell_.IsLive(floating))
    doc->Notify(modcode::kGiveFloating, 0, reinterpret_cast<plat::LPARAM>(floating));
}

bool CPlugInHost::CreateDocumentDlg() {
  if (!InitDocModule()) return false;
  MGR_LOG(CLog::kInfo, L"CPlugInHost::CreateDocumentDlg", L"开始获取模块到显示窗口");
  CreateView(kSlotDoc);
  shell_.ShowView(View(kSlotDoc));
  GiveFloatingWindow();
  MGR_LOG(CLog::kInfo, L"CPlugInHost::CreateDocumentDlg", L"获取模块到显示窗口结束");
  return true;
}

// Account and prefix must not be null. Without a file-manager module the strings stay as they
// were; the loaders pass empty ones and take an empty account as a sign to stop.
void CPlugInHost::QueryModuleValues(std::wstring* account, std::wstring* prefix, std::wstring* catalogue) {
  IModule* doc = Module(kSlotDoc);
  if (doc == nullptr) return;
  // The two parameters carry the addresses of the caller's strings, which the module fills during
  // the call.
  doc->Sync(modcode::kModuleValues, AsParam(account), static_cast<plat::LPARAM>(AsParam(prefix)));
  if (catalogue != nullptr) doc->Sync(modcode::kCatalogue, AsParam(catalogue), 0);
  shell_.SetModuleValues(*account, *prefix);
}

bool CPlugInHost::CreateShareDlg() { return CreateSessionModule(kSlotShare, share_, kShareLibrary, L"共享"); }

bool CPlugInHost::CreateRssDlg() { return CreateSessionModule(kSlotFourth, rss_, kRssLibrary, L"订阅"); }

bool CPlugInHost::CreateSessionModule(ModuleSlot slot, ModuleLibrary& lib, const char* name, const wchar_t* label) {
  // A live view blocks a new load even when the slot itself is empty.
  if (Module(slot) != nullptr || shell_.IsLive(View(slot))) return false;
  const plat::DWORD start = clock_.TickCount();
  plat::DWORD syncMs = 0;
  plat::DWORD createMs = 0;
  plat::DWORD viewMs = 0;
  bool ok = false;
  if (LoadLibrary(lib, name)) {
    std::wstring account;
    std::wstring prefix;
    const plat::DWORD t0 = clock_.TickCount();
    QueryModuleValues(&account, &prefix, nullptr);
    syncMs = clock_.TickCount() - t0;
    // Both values are needed here; the backup module is content with the account alone.
    if (!account.empty() && !prefix.empty()) {
      const plat::DWORD t = clock_.TickCount();
      // The subscription module is created with the share module's type too. Both get the
      // addresses of the wstring objects, which are locals and end with this function. Init is
      // timed together with creation.
      ok = InitModule(slot, LoadModule(lib, name, kModuleShare, &account, &prefix));
      createMs = clock_.TickCount() - t;
    }
  }
  if (ok) {
    const plat::DWORD t = clock_.TickCount();
    CreateView(slot);
    GiveFloatingWindow();
    viewMs = clock_.TickCount() - t;
  }
  // Loading the library counts only in the total: 900 ms in all with parts of 100, 300 and 200
  // leaves 300 ms, mostly for LoadLibrary.
  MGR_LOG(CLog::kInfo, L"CPlugInHost::CreateSessionModule",
          L"加载%s模块耗时分析：总耗时-%dms;SyncCustomMess耗时-%dms;CreateObject耗时-%dms;GetModule耗时-%dms", label,
          clock_.TickCount() - start, syncMs, createMs, viewMs);
  return ok;
}

bool CPlugInHost::CreateBackupDlg() {
  if (Module(kSlotBackup) != nullptr) return false;
  const plat::DWORD start = clock_.TickCount();
  plat::DWORD createMs = 0;
  plat::DWORD viewMs = 0;
  bool ok = false;
  if (LoadLibrary(backup_, kBackupLibrary)) {
    std::wstring account;
    std::wstring prefix;
    std::wstring catalogue;
    QueryModuleValues(&account, &prefix, &catalogue);
    if (!account.empty()) {
      const plat::DWORD t = clock_.TickCount();
      // Unlike the share module, this one gets plain character pointers. They point into the local
      // strings and are valid only until this function returns.
      IModule* backup = LoadModule(backup_, kBackupLibrary, kModuleBackup, account.c_str(), prefix.c_str());
      ok = InitModule(kSlotBackup, backup);
      // The catalogue is handed over only once Init has succeeded, and before the view is created.
      if (ok) backup->Sync(modcode::kCatalogue, AsParam(catalogue.c_str()), 0);
      createMs = clock_.TickCount() - t;
    }
  }
  if (ok) {
    const plat::DWORD t = clock_.TickCount();
    CreateView(kSlotBackup);
    viewMs = clock_.TickCount() - t;
  }
  MGR_LOG(CLog::kInfo, L"CPlugInHost::CreateBackupDlg",
          L"加载自动备份模块耗时分析：总耗时-%dms;SyncCustomMess耗时-%dms;CreateObject耗时-%dms;GetModule耗时-%dms",
          clock_.TickCount() - start, 0, createMs, viewMs);
  return ok;
}

// Slots stay filled after Stop, so ModulesCanQuit can still ask the modules afterwards.
void CPlugInHost::StopModules() {
  for (ModuleSlot slot : {kSlotDoc, kSlotShare, kSlotFourth, kSlotBackup})
    if (IModule* module = Module(slot)) module->Stop();
}

bool CPlugInHost::ModulesCanQuit() {
  IModule* doc = Module(kSlotDoc);
  IModule* share = Module(kSlotShare);
  // The share module is asked only once the file-manager module has agreed. If either is missing,
  // the answer stays false however often it is polled.
  return doc != nullptr && share != nullptr && doc->CanQuit() && share->CanQuit();
}
