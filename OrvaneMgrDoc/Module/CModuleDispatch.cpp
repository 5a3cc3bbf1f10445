/*
 * Finds the handler of a host code by binary search in one of two tables and calls it with the two
 * raw message words, which the handler reads as pointers or plain numbers as that code requires.
 * The handlers reach the units through the shared ModuleParts and write results through the
 * sender's pointers. The tables are separate, so one number can mean two things: 1050 does nothing
 * as a notification and lists the remembered accounts as a query. A handler that lacks a part or a
 * parameter does nothing, and the sender mostly cannot tell this from the return value.
 */
#include "Module/CModuleDispatch.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "Account/CAccountRequests.h"
#include "Account/CDataPointSender.h"
#include "Account/CLockSettings.h"
#include "Account/CWebPages.h"
#include "AddressBar/AddrListDlg.h"
#include "CmdManager/CCmdManager.h"
#include "CmdManager/ITransferEngine.h"
#include "Feedback/CFeedbackUploads.h"
#include "Login/CLogin.h"
#include "Module/CDocSession.h"
#include "Module/IDocCache.h"
#include "Module/IDocWindow.h"
#include "Module/NewFolderRow.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/ProxyRecord.h"
#include "PlugInContract/SettingsRecords.h"
#include "PlugInContract/SpaceRecord.h"
#include "Proxy/CProxySet.h"
#include "Settings/CUserSettings.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "server/src/disk/CatalogInfo.h"

using plat::LPARAM;
using plat::WPARAM;

namespace {

using NotifyFn = void (*)(ModuleParts&, int code, WPARAM, LPARAM);
using SyncFn = int (*)(ModuleParts&, int code, WPARAM, LPARAM);

// A row of the notification table. Its handler returns nothing, because Notify reports only
// whether the code was found.
struct NotifyEntry {
  int code;
  NotifyFn handle;
};
// A row of the query table. The handler's int goes back to the host unchanged as the answer of
// Sync.
struct SyncEntry {
  int code;
  SyncFn handle;
};

// The window's handle when the window exists.
plat::HWND LiveView(const ModuleParts& parts) {
  // The handle alone is not enough: IsWindow also rules out a handle whose window is already gone.
  const plat::HWND view = parts.window->Handle();
  return plat::IsWindow(view) ? view : nullptr;
}

// Both message words convert to uintptr_t, so one helper serves w and l, and 0 becomes a null
// pointer. The cast checks nothing: T must be the type that the sender passes for that very code.
template <class T>
T* As(std::uintptr_t value) {
  return reinterpret_cast<T*>(value);
}

// Read anew for each code, since ReleaseLogin and CMyDocument::Stop clear the session's pointer;
// callers must test for null.
CLogin* Login(const ModuleParts& parts) { return parts.session->Login(); }

// ---- Notifications

void Nothing(ModuleParts&, int, WPARAM, LPARAM) {}

// Without a live window the code is dropped, yet Notify still answers 1 for it.
void ToWindow(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (LiveView(parts) != nullptr) parts.window->OnNotify(code, w, l);
}

// The address bars of the share and subscription plug-ins show their lists in this
// module's drop list; the request stays the sender's, its entries go to the list.
void AddressList(ModuleParts&, int, WPARAM w, LPARAM) {
  if (w == 0) return;
  if (CAddrListDlg* dlg = CAddrListDlg::GetInstance()) dlg->ShowList(*As<tagAddrListParam>(w));
}

// Window messages posted to the view.
constexpr plat::UINT kMsgShowView = 1233;

// The message number is a template argument, so an instance keeps the plain signature of a
// handler. Posting returns before the view has seen the message, so anything w or l points to
// would have to outlive this call.
template <plat::UINT message>
void PostToView(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (const plat::HWND view = LiveView(parts)) plat::PostMessage(view, message, w, l);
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

// Only w == 1 reaches the window; other values are swallowed and still count as handled.
void DropUpload(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (w == 1) ToWindow(parts, code, w, l);
}

// The window gets this code only when w is 3.
void SearchView(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (w == 3) ToWindow(parts, code, w, l);
}

void FloatingWindow(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  if (l != 0) ToWindow(parts, code, w, l);
}

// Both parameters are outputs lent by the sender: l points to the folder text and w to the flag
// that says whether it is always used. They go to the command in the opposite order, text first.
void ReadFolder(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (w != 0 && l != 0) parts.commands->ReadDownloadFolder(*reinterpret_cast<std::wstring*>(l), *reinterpret_cast<int*>(w));
}

// The same pair as in ReadFolder, here as inputs: w points to the flag and l to the folder text.
// Both are needed, since both are dereferenced.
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
  // Starts at 0 so that the dialog is the way taken unless the stored settings set the flag. With
  // always = 1 and stored = "/data/in", the sender gets "/data/in" and 1 and no dialog appears.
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
  // The dialog fills a local text, so a cancelled choice sets *chosen to 0 and leaves the sender's
  // folder as it was.
  const bool ok = parts.chooseFolder(parts.window->Handle(), picked);
  if (ok) *folder = picked;
  *chosen = ok ? 1 : 0;
}

// The count goes into the sender's int. The engine is set only between CMyDocument's StartUnits
// and Stop; outside that time the int keeps its old value, so the sender should give it one first.
void TaskCount(ModuleParts& parts, int, WPARAM, LPARAM l) {
  if (parts.engine != nullptr && l != 0) *reinterpret_cast<int*>(l) = parts.engine->RefreshTaskCount();
}

// Only the log-in manager is tested here; a 0 in w or l goes on to DoLogin as a null pointer.
// LaterReplies, by contrast, drops a null reply.
void SignIn(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (CLogin* login = Login(parts)) login->DoLogin(As<const LoginRequest>(w), As<LoginReply>(l));
}

void LaterReplies(ModuleParts& parts, int, WPARAM, LPARAM l) {
  CLogin* login = Login(parts);
  if (login != nullptr && l != 0) login->SetReply(As<LoginReply>(l));
}

// 1051 and 1121: a job of the log-in manager's worker.
void LoginWork(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  // Both rows share this handler, so the code goes along to tell PostWork which job is meant.
  if (CLogin* login = Login(parts)) login->PostWork(code, As<const void>(w), As<LoginReply>(l));
}

// The log-in manager is tested but not used here: the account object does the work. Once the
// session has no manager, the request is dropped and the reply record is left unfilled. The
// handlers from here to UsagePoint keep the same rule.
void DynamicPassword(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (Login(parts) != nullptr) parts.account->GetDyncPasswd(As<const AccountRequestTexts>(w), As<tagAccountReply>(l));
}

void PictureCode(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (Login(parts) != nullptr) parts.account->GetPictureCode(As<const void>(w), As<tagVerifyCodeReply>(l));
}

void AccountCode(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (Login(parts) != nullptr) parts.account->GetVerifyCode(As<const wchar_t>(w), As<tagVerifyCodeReply>(l));
}

void Register(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (Login(parts) != nullptr) parts.account->CreateUser(As<const AccountRequestTexts>(w), As<tagAccountReply>(l));
}

void ResetPassword(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  if (Login(parts) != nullptr) parts.account->ResetPasswd(As<const AccountRequestTexts>(w), As<tagAccountReply>(l));
}

void NoteClient(ModuleParts& parts, int, WPARAM, LPARAM l) {
  if (Login(parts) != nullptr) parts.pages->OpenNoteClient(As<const tagAccountReply>(l));
}

void PortalPage(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  // For this code w and l are plain numbers, not pointers, hence the narrowing to int.
  if (Login(parts) != nullptr) parts.pages->OpenPortalPage(static_cast<int>(w), static_cast<int>(l));
}

void UsagePoint(ModuleParts& parts, int, WPARAM w, LPARAM) {
  // w is tested here because the record is passed by reference, which leaves the sender no way to
  // pass "none".
  if (w != 0 && Login(parts) != nullptr) datapointsender::CommDataPoint(*As<const UsageRecord>(w));
}

void ServiceSettings(ModuleParts&, int, WPARAM, LPARAM l) {
  // GetInstance without arguments may answer null; CMyDocument::StartUnits calls it with the
  // session and the service. Without the object no request is made for this reply record.
  if (CUserSettings* settings = CUserSettings::GetInstance()) settings->RequestServiceSettings(As<tagSvcSettingReply>(l));
}

void ChangeSettings(ModuleParts&, int, WPARAM w, LPARAM l) {
  if (CUserSettings* settings = CUserSettings::GetInstance())
    settings->ApplyUserSetting(As<const tagChangedSettings>(w), As<tagSvcSettingReply>(l));
}

void RankFirst(ModuleParts&, int, WPARAM, LPARAM l) {
  if (CUserSettings* settings = CUserSettings::GetInstance()) settings->RequestUserRankInfo(As<tagRankReply>(l));
}

void RankSecond(ModuleParts&, int, WPARAM, LPARAM l) {
  if (CUserSettings* settings = CUserSettings::GetInstance()) settings->RequestUserRankInfo2(As<tagRankReply>(l));
}

// w: a change the status takes over, or none; l: the host's record, or none.
void SpaceFigures(ModuleParts&, int, WPARAM w, LPARAM l) {
  // The unique_ptr takes ownership of the change: the sender must have made it with new and must
  // not use or free it afterwards. The record in l is only lent and stays the host's.
  CSpaceStatus::GetInstance().Update(std::unique_ptr<SpaceChange>(As<SpaceChange>(w)), As<const tagSpaceRecord>(l));
}

void Feedback(ModuleParts& parts, int, WPARAM w, LPARAM) {
  if (w != 0 && parts.feedback != nullptr) parts.feedback->StartTask(*As<const FeedbackRequest>(w));
}

// Sorted by code.
constexpr NotifyEntry kNotifications[] = {
    {1046, SignIn},
    {1047, DynamicPassword},
    {1048, PictureCode},
    {1049, AccountCode},
    {1050, Nothing},
    {1051, LoginWork},
    {1052, LaterReplies},
    {1061, Register},
    {1062, ResetPassword},
    {1091, ServiceSettings},
    {1092, ChangeSettings},
    {1094, RankSecond},
    {1109, ToWindow},        // automatic shut-down flag of the transfer window
    {1119, ToWindow},        // the mouse wheel to the file view
    {1121, LoginWork},
    {1122, SpaceFigures},
    {1124, NoteClient},
    {1138, RankFirst},
    {1142, ToWindow},        // open a location
    {1148, NewFolder},
    {1152, ToWindow},        // show the transfer window
    {1154, ToWindow},        // pause or start all transfers
    {1186, ItemsShared},
    {1200, Feedback},
    {1232, UsagePoint},
    {1234, ToWindow},        // open an item's local copy
    {1264, AddressList},
    {1296, DropUpload},
    {2816, PortalPage},
    {2821, ToWindow},        // open a catalogue path
    {2822, SearchView},
    {2825, FloatingWindow},
    {4897, ClearList},
    {4907, ReadFolder},
    {4908, SaveFolder},
    {4909, ToWindow},        // show or hide the transfer window
    {4910, ToWindow},        // transfer status
    {4911, CancelShared},
    {4912, ToWindow},        // enter a folder
    {4928, ToWindow},        // photo preview
    {4931, ToWindow},        // repaint the photo preview
    {4960, Transfer},
    {4981, ChooseFolder},
    {4993, ToWindow},        // transfers-finished badge
    {4994, TaskCount},
};

// ---- Queries


int WindowQuery(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  // The answer is 1 with or without a window, so results can come back only through what w and l
  // point to.
  if (LiveView(parts) != nullptr) parts.window->OnSync(code, w, l);
  return 1;
}

// Answers 1 before the view has handled the message, because PostToView only queues it.
int ShowView(ModuleParts& parts, int code, WPARAM w, LPARAM l) {
  PostToView<kMsgShowView>(parts, code, w, l);
  return 1;
}

int RememberedAccounts(ModuleParts& parts, int, WPARAM, LPARAM l) {
  if (Login(parts) != nullptr && l != 0) parts.lock->ListRememberedAccounts(As<tagAccountListRecord>(l));
  return 1;
}

int ReleaseLogin(ModuleParts& parts, int, WPARAM, LPARAM) {
  // The session lets go of the pointer before the object is destroyed, so later handlers find null
  // and not a dead object. From then on the sign-in and account codes do nothing.
  // CMyDocument::Stop uses the same order.
  parts.session->SetLogin(nullptr);
  CLogin::DestroyInstance();
  return 1;
}

// The account and user id of the last sign-in, only when both are known.
int ModuleValues(ModuleParts& parts, int, WPARAM w, LPARAM l) {
  CLogin* login = Login(parts);
  if (login == nullptr || w == 0 || l == 0) return 1;
  const ThirdPartyAasLoginRsp rsp = login->GetLastLoginRsp();
  // Tested before either text is written: an account with an empty user id changes neither string.
  // The answer is 1 here too, so the sender must look at its strings to know.
  if (rsp.strAccount.empty() || rsp.strUserid.empty()) return 1;
  *As<std::wstring>(w) = rsp.strAccount;
  *As<std::wstring>(l) = rsp.strUserid;
  return 1;
}

int DeviceId(ModuleParts& parts, int, WPARAM w, LPARAM) {
  CLogin* login = Login(parts);
  if (login == nullptr || w == 0) return 1;
  const std::wstring device = login->GetLastLoginRsp().strDeviceid;
  // An unknown device id leaves the sender's text as it came instead of emptying it.
  if (!device.empty()) *As<std::wstring>(w) = device;
  return 1;
}

int LocalSettings(ModuleParts&, int, WPARAM, LPARAM l) {
  CUserSettings* settings = CUserSettings::GetInstance();
  if (settings != nullptr && l != 0) settings->FillUserSettings(*As<tagUserSettingsRecord>(l));
  return 1;
}

// The eight lock handlers return the lock unit's own answer, unlike the other queries, whose
// answer is a fixed 1. They test neither the log-in manager nor w, so a 0 in w reaches the lock
// unit as a null pointer.
int LockSet(ModuleParts& parts, int, WPARAM, LPARAM) { return parts.lock->IsLockPasswordSet(); }
int LockEquals(ModuleParts& parts, int, WPARAM w, LPARAM) { return parts.lock->LockPasswordEquals(As<const wchar_t>(w)); }
int LockPassword(ModuleParts& parts, int, WPARAM w, LPARAM) { return parts.lock->SetLockPassword(As<const wchar_t>(w)); }
int LockHotKey(ModuleParts& parts, int, WPARAM w, LPARAM) { return parts.lock->SetLockHotKey(As<const int>(w)); }
int LockRecord(ModuleParts& parts, int, WPARAM w, LPARAM) { return parts.lock->FillLockRecord(As<tagLockRecord>(w)); }
int LockForget(ModuleParts& parts, int, WPARAM, LPARAM) { return parts.lock->ClearRememberedPassword(); }
int LockOption(ModuleParts& parts, int, WPARAM w, LPARAM) { return parts.lock->SetSafeSetting(As<const int>(w)); }
int LockRestore(ModuleParts& parts, int, WPARAM, LPARAM) { return parts.lock->RestoreRememberedPassword(); }

int ApplyProxy(ModuleParts&, int, WPARAM w, LPARAM) {
  // The record is in w, not l, for both proxy queries: here it is read, in ReadProxy it is filled.
  if (w != 0) CProxySet::GetInstance()->SetProxyInfo(*As<const tagProxyRecord>(w));
  return 1;
}

int ReadProxy(ModuleParts&, int, WPARAM w, LPARAM) {
  if (w != 0) CProxySet::GetInstance()->FillRecord(*As<tagProxyRecord>(w));
  return 1;
}

// Sorted by code.
constexpr SyncEntry kQueries[] = {
    {1050, RememberedAccounts},
    {1053, ReleaseLogin},
    {1054, ModuleValues},
    {1063, DeviceId},
    {1090, LocalSettings},
    {1095, WindowQuery},  // current folder's path
    {1153, WindowQuery},  // transfer window's pause state
    {1219, WindowQuery},  // play a video
    {1220, WindowQuery},  // play an audio item
    {1233, ShowView},
    {1249, LockSet},
    {1250, LockEquals},
    {1251, LockPassword},
    {1252, LockHotKey},
    {1253, LockRecord},
    {1255, LockForget},
    {1256, LockOption},
    {1258, LockRestore},
    {1259, ApplyProxy},
    {1263, ReadProxy},
    {4913, WindowQuery},  // folder-sharing dialog
};

// Being generic, it has to be named with its types when passed to is_sorted below, as there is no
// single function to point to.
constexpr bool ByCode(const auto& a, const auto& b) { return a.code < b.code; }
// Find relies on this order, so a row put in the wrong place stops the build instead of hiding
// codes at run time. Two rows with equal codes would pass, and only the first would ever be found;
// keep codes unique.
static_assert(std::is_sorted(std::begin(kNotifications), std::end(kNotifications), ByCode<NotifyEntry, NotifyEntry>));
static_assert(std::is_sorted(std::begin(kQueries), std::end(kQueries), ByCode<SyncEntry, SyncEntry>));

template <class Entry, std::size_t N>
const Entry* Find(const Entry (&table)[N], int code) {
  // Gives the first row whose code is not less than the one sought, which need not be equal. In
  // kNotifications 1093 lands on the row of 1094 and yields null; 5000 lands on the end, which is
  // tested first because it must not be dereferenced.
  const Entry* it = std::lower_bound(std::begin(table), std::end(table), code,
                                     [](const Entry& e, int c) { return e.code < c; });
  return it != std::end(table) && it->code == code ? it : nullptr;
}

}  // namespace

int CModuleDispatch::Notify(int code, WPARAM w, LPARAM l) {
  const NotifyEntry* entry = Find(kNotifications, code);
  // 1050 finds its row and answers 1 although its handler is empty; 1053, which is only a query,
  // answers 0.
  if (entry == nullptr) return 0;
  entry->handle(parts_, code, w, l);
  return 1;
}

int CModuleDispatch::Sync(int code, WPARAM w, LPARAM l) {
  const SyncEntry* entry = Find(kQueries, code);
  // A 1 does not prove that a handler ran: 1046, which is only a notification, also gets 1 here.
  return entry == nullptr ? 1 : entry->handle(parts_, code, w, l);
}
