#include "Module/CModuleDispatch.h"

#include <algorithm>
#include <iterator>

#include "CmdManager/CCmdManager.h"
#include "CmdManager/ITransferEngine.h"
#include "DataPoint/CDataPoint.h"
#include "Module/IDocCache.h"
#include "Module/IDocWindow.h"
#include "Module/NewFolderRow.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "server/src/disk/CatalogInfo.h"

using plat::LPARAM;
using plat::WPARAM;

namespace {

using NotifyFn = void (*)(ModuleParts&, int code, WPARAM, LPARAM);
using SyncFn = int (*)(ModuleParts&, int code, WPARAM, LPARAM);

struct NotifyEntry {
  int code;
  NotifyFn handle;
};
struct SyncEntry {
  int code;
  SyncFn handle;
};

// The window's handle when the window exists.
plat::HWND LiveView(const ModuleParts& parts) {
  const plat::HWND view = parts.window->Handle();
  return plat::IsWindow(view) ? view : nullptr;
}

// ---- Notifications

// A code whose unit does not exist in this module yet: nothing is done.
void NoUnit(ModuleParts&, int, WPARAM, LPARAM) {}

void ToWindow(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (LiveView(parts) != nullptr) parts.window->OnNotify(code, w, l);
}

void MouseWheel(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  const plat::HWND view = LiveView(parts);
  if (view != nullptr && plat::ui::IsWindowVisible(view)) plat::SendMessage(view, plat::WM_MOUSEWHEEL, w, l);
}

// Window messages the window takes under another number than the code's.
constexpr plat::UINT kMsgShareRefresh = 1328;
constexpr plat::UINT kMsgShowView = 1233;
constexpr plat::UINT kMsgTransferList = 4993;

template <plat::UINT message>
void PostToView(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (const plat::HWND view = LiveView(parts)) plat::PostMessage(view, message, w, l);
}

void TransferShown(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  CDataPoint::SetDataPoint(L"30300160", l == 1 ? L"3" : L"2");
  ToWindow(parts, code, w, l);
}

void NewFolder(ModuleParts& parts, int, WPARAM w, LPARAM) {
  const auto* folder = reinterpret_cast<const tagCatalogInfo*>(w);
  if (parts.cache != nullptr && folder != nullptr) AddNewFolder(*parts.cache, *folder);
}

void ItemsShared(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (parts.cache != nullptr) parts.cache->SetItemsShared(w, l);
}

void ClearList(ModuleParts& parts, int, WPARAM, LPARAM l) {
  if (parts.cache != nullptr && l != 0) parts.cache->ClearItemList(l);
}

void DropUpload(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (w == 1) ToWindow(parts, code, w, l);
}

void SearchView(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (w == 3) ToWindow(parts, code, w, l);
}

void FloatingWindow(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (l != 0) ToWindow(parts, code, w, l);
}

void ReadFolder(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (w != 0 && l != 0) parts.commands->ReadDownloadFolder(*reinterpret_cast<std::wstring*>(l), *reinterpret_cast<int*>(w));
}

void SaveFolder(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (w != 0 && l != 0) parts.commands->SaveDownloadFolder(*reinterpret_cast<const int*>(w), *reinterpret_cast<const std::wstring*>(l));
}

void CancelShared(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (w != 0 && l != 0)
    parts.commands->ShareDelTask(*reinterpret_cast<const tagShareDelItem*>(w), *reinterpret_cast<const std::wstring*>(l));
}

void Transfer(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (w != 0 && l != 0)
    parts.commands->DownLoadFire(*reinterpret_cast<tagDownLoadFireParam*>(w), *reinterpret_cast<const DownLoadFireItems*>(l),
                                 parts.window->Handle());
}

// The stored folder when the account always uses it, else the dialog's choice; *w stays
// as it came when there is no dialog.
void ChooseFolder(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  auto* chosen = reinterpret_cast<int*>(w);
  auto* folder = reinterpret_cast<std::wstring*>(l);
  if (chosen == nullptr || folder == nullptr) return;
  int always = 0;
  std::wstring stored;
  parts.commands->ReadDownloadFolder(stored, always);
  if (always == 1) {
    *folder = stored;
    *chosen = 1;
    return;
  }
  if (!parts.chooseFolder) return;
  std::wstring picked;
  const bool ok = parts.chooseFolder(parts.window->Handle(), picked);
  if (ok) *folder = picked;
  *chosen = ok ? 1 : 0;
}

void TaskCount(ModuleParts& parts, int, WPARAM, LPARAM l) {
  if (parts.engine != nullptr && l != 0) *reinterpret_cast<int*>(l) = parts.engine->RefreshTaskCount();
}

// Sorted by code.
constexpr NotifyEntry kNotifications[] = {
    {1046, NoUnit},          // sign-in
    {1047, NoUnit},          // dynamic password by SMS
    {1048, NoUnit},          // picture verification code
    {1049, NoUnit},          // account verification code
    {1050, NoUnit},          // nothing
    {1051, NoUnit},          // delete a remembered account
    {1052, NoUnit},          // reply record of later sign-in events
    {1061, NoUnit},          // register
    {1062, NoUnit},          // reset the password
    {1091, NoUnit},          // service settings
    {1092, NoUnit},          // changed settings
    {1094, NoUnit},          // level, second reply slot
    {1109, ToWindow},        // automatic shut-down flag of the transfer window
    {1119, MouseWheel},
    {1121, NoUnit},          // current account on the log-in worker
    {1122, ToWindow},        // space status
    {1124, NoUnit},          // note client
    {1138, NoUnit},          // level, first reply slot
    {1142, ToWindow},        // open a location
    {1148, NewFolder},
    {1152, TransferShown},
    {1154, ToWindow},        // pause or start all transfers
    {1186, ItemsShared},
    {1200, NoUnit},          // feedback upload
    {1232, NoUnit},          // usage data point of the host
    {1234, ToWindow},        // open an item's local copy
    {1264, ToWindow},        // contact suggestions
    {1296, DropUpload},
    {2816, NoUnit},          // portal page
    {2821, ToWindow},        // open a catalogue path
    {2822, SearchView},
    {2825, FloatingWindow},
    {4897, ClearList},
    {4907, ReadFolder},
    {4908, SaveFolder},
    {4909, ToWindow},        // show or hide the transfer window
    {4910, ToWindow},        // transfer status
    {4911, CancelShared},
    {4912, PostToView<kMsgShareRefresh>},
    {4928, ToWindow},        // photo preview
    {4931, ToWindow},        // repaint the photo preview
    {4960, Transfer},
    {4981, ChooseFolder},
    {4993, PostToView<kMsgTransferList>},
    {4994, TaskCount},
};

// ---- Queries

int Answer1(ModuleParts&, int, WPARAM, LPARAM) { return 1; }
int Answer0(ModuleParts&, int, WPARAM, LPARAM) { return 0; }

int WindowQuery(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (LiveView(parts) != nullptr) parts.window->OnSync(code, w, l);
  return 1;
}

int ShowView(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  PostToView<kMsgShowView>(parts, code, w, l);
  return 1;
}

// Sorted by code. Answer1 marks a code whose unit does not exist in this module yet.
constexpr SyncEntry kQueries[] = {
    {1050, Answer1},      // remembered accounts
    {1053, Answer1},      // release the log-in manager
    {1054, Answer1},      // account and user id of the last sign-in
    {1063, Answer1},      // device id of the last sign-in
    {1090, Answer1},      // local settings
    {1095, WindowQuery},  // current folder's path
    {1153, WindowQuery},  // transfer window's pause state
    {1219, WindowQuery},  // play a video
    {1220, WindowQuery},  // play an audio item
    {1233, ShowView},
    {1249, Answer0},      // lock password set: no lock settings
    {1250, Answer0},      // lock password check: no lock settings
    {1251, Answer1},      // set the lock password
    {1252, Answer1},      // set the lock hot key
    {1253, Answer0},      // lock settings: not loaded
    {1255, Answer1},      // lock: forget the remembered password
    {1256, Answer1},      // security option
    {1258, Answer1},      // unlock: remembered password back
    {1259, Answer1},      // apply proxy settings
    {1263, Answer1},      // read proxy settings
    {4913, WindowQuery},  // folder-sharing dialog
};

constexpr bool ByCode(const auto& a, const auto& b) { return a.code < b.code; }
static_assert(std::is_sorted(std::begin(kNotifications), std::end(kNotifications), ByCode<NotifyEntry, NotifyEntry>));
static_assert(std::is_sorted(std::begin(kQueries), std::end(kQueries), ByCode<SyncEntry, SyncEntry>));

template <class Entry, std::size_t N>
const Entry* Find(const Entry (&table)[N], int code) {
  const Entry* it = std::lower_bound(std::begin(table), std::end(table), code,
                                     [](const Entry& e, int c) { return e.code < c; });
  return it != std::end(table) && it->code == code ? it : nullptr;
}

}  // namespace

int CModuleDispatch::Notify(int code, WPARAM w, LPARAM l) {
  const NotifyEntry* entry = Find(kNotifications, code);
  if (entry == nullptr) return 0;
  entry->handle(parts_, code, w, l);
  return 1;
}

int CModuleDispatch::Sync(int code, WPARAM w, LPARAM l) {
  const SyncEntry* entry = Find(kQueries, code);
  return entry == nullptr ? 1 : entry->handle(parts_, code, w, l);
}
