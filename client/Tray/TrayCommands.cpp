/*
 * Maps the id of a chosen menu row to an action on the host or on the file-manager module.
 * RunTrayCommand looks the id up in a table built on first use, bundles its arguments and calls
 * the entry. Some entries record a usage event before they act, and those for the module go
 * through NotifyModule, which drops the call while no module is loaded.
 */
#include "Tray/TrayCommands.h"

#include <map>

#include "Log/Log.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/ModuleRecords.h"
#include "Tray/TrayCodes.h"

namespace {

// Lives for one command; the references point at the caller's host and badge, so a write to
// upgradeBadge reaches the caller.
struct CommandArgs {
  ITrayHost& host;
  int menuKind;
  int& upgradeBadge;
};

void NotifyModule(ITrayHost& host, int code, plat::WPARAM w, plat::LPARAM l) {
  if (IModule* module = host.DocModule()) module->Notify(code, w, l);
}

void RecordUsage(ITrayHost& host, const wchar_t* eventCode) {
  tagUserBehaviorLog record = TrayUsageRecord(eventCode, host.Account());
  const int result = host.RecordUsage(record);
  // A failed record is logged and nothing more, so the command that asked for it still runs.
  if (result != 0) MGR_LOG(CLog::kError, L"CTray::OnMenuNotify", L"RecordOprLogExAndXML code[%d]", result);
}

void OpenMain(CommandArgs& a) {
  // The data point is sent just for the floating window's menu and with a module loaded; the
  // window is shown in every case.
  if (a.menuKind == tray::kMenuFromFloat && a.host.DocModule() != nullptr) {
    // The module receives the address of this local, which is valid only until NotifyModule
    // returns.
    UsageRecord point{a.host.Account(), L"Mgr.SuspengsionDlg.OpenMgr", L"", L"type:1"};
    NotifyModule(a.host, tray::kModDataPoint, reinterpret_cast<plat::WPARAM>(&point), 0);
  }
  a.host.ShowCurrentWindow();
}

using Command = void (*)(CommandArgs&);

// The entries capture nothing, which is what lets the lambdas convert to plain function pointers.
// Help (106), the log-in state row (301) and the separators (401 to 403) have no entry, as they
// are not commands of their own.
const std::map<int, Command>& Commands() {
  static const std::map<int, Command> commands = {
      {tray::kCmdStartPauseAll, [](CommandArgs& a) { NotifyModule(a.host, tray::kModStartPauseAll, 0, 0); }},
      {tray::kCmdTransferRecords,
       [](CommandArgs& a) { NotifyModule(a.host, tray::kModShowTransfers, 1, static_cast<plat::LPARAM>(a.menuKind)); }},
      {tray::kCmdAutoShutdown,
       [](CommandArgs& a) {
         RecordUsage(a.host, L"30300214");
         NotifyModule(a.host, tray::kModAutoShutdown, a.host.GetAutoShutdown() ? 1 : 0, 0);
       }},
      {tray::kCmdOpenWeb,
       [](CommandArgs& a) {
         RecordUsage(a.host, L"30300154");
         NotifyModule(a.host, tray::kModOpenPage, 1, 0);
       }},
      {tray::kCmdSettings, [](CommandArgs& a) { a.host.ShowSettings(); }},
      {tray::kCmdUpgrade,
       [](CommandArgs& a) {
         RecordUsage(a.host, L"30300127");
         // Set before the check starts and whatever the value was; FullTrayMenu marks the row as
         // new for kBadgeNew alone, so the mark is gone from the next menu.
         a.upgradeBadge = tray::kBadgeSeen;
         a.host.CheckForUpgrade();
       }},
      {tray::kCmdSwitchAccount,
       [](CommandArgs& a) {
         // Recorded first, because the restart that follows ends this session of the client.
         RecordUsage(a.host, L"30300124");
         a.host.Restart();
       }},
      {tray::kCmdExit, [](CommandArgs& a) { a.host.ExitClient(); }},
      {tray::kCmdUnlock, [](CommandArgs& a) { a.host.LockAgain(); }},
      {tray::kCmdFloatWindow, [](CommandArgs& a) { a.host.ShowFloatWindow(!a.host.IsFloatWindowShown()); }},
      {tray::kCmdOpenMain, OpenMain},
      {tray::kCmdRelogin, [](CommandArgs& a) { a.host.ReLoginAuto(); }},
      {tray::kCmdLoginAbout, [](CommandArgs& a) { a.host.ShowAbout(); }},
      {tray::kCmdAbout, [](CommandArgs& a) { a.host.ShowAbout(); }},
      {tray::kCmdHelpPage, [](CommandArgs& a) { NotifyModule(a.host, tray::kModOpenPage, 4, 0); }},
      {tray::kCmdFeedback, [](CommandArgs& a) { a.host.ShowFeedback(); }},
  };
  return commands;
}

}  // namespace

bool RunTrayCommand(ITrayHost& host, int id, int menuKind, int& upgradeBadge) {
  const auto it = Commands().find(id);
  // An unknown id is reported to the caller and leaves the host and the badge untouched.
  if (it == Commands().end()) return false;
  CommandArgs args{host, menuKind, upgradeBadge};
  it->second(args);
  return true;
}

// Fills the fields that vary, key and owner, and the constant ones; any other field keeps the
// record's default.
tagUserBehaviorLog TrayUsageRecord(const std::wstring& eventCode, const std::wstring& account) {
  tagUserBehaviorLog record;
  record.key = eventCode;
  record.owner = account;
  record.reqChunnel = L"10000032";
  record.devType = L"PC";
  record.xSource = L"OrvaneMgr";
  return record;
}
