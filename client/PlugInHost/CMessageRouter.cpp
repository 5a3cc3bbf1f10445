/*
 * Decides what happens to a code that a module sends to the host. Route offers it to Own, which
 * tries its own switch, then the window codes, then the icon codes; the first that knows the code
 * ends the search, and a code none of them knows goes to Relay. Work happens on the caller's
 * thread, except where a message is posted to a window. Window handles are tested for life before
 * use, and slots are read once into a local so that the test and the call see the same pointer.
 */
#include "PlugInHost/CMessageRouter.h"

#include <algorithm>
#include <iterator>

#include "Log/Log.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/ModuleCodes.h"

using plat::HWND;
using plat::LPARAM;
using plat::WPARAM;

namespace {

std::wstring TextOrEmpty(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

// The answer starts at 1 and Own overwrites it only for the codes that ask something. A relayed
// code therefore answers 1 whatever the modules return.
int CMessageRouter::Route(int code, WPARAM w, LPARAM l) {
  int result = 1;
  if (!Own(code, w, l, &result)) Relay(code, w, l);
  return result;
}

bool CMessageRouter::Own(int code, WPARAM w, LPARAM l, int* result) {
  switch (code) {
    case modcode::kHideTrayMenu:
      shell_.HideTrayMenu();
      return true;
    case modcode::kAutoShutdown:
      shell_.SetAutoShutdown(w != 0);
      return true;
    // The backup module gets the login state under a code of its own, with both parameters
    // unchanged.
    case modcode::kLoginState:
      NotifySlot(kSlotBackup, modcode::kBackupLoginState, w, l);
      return true;
    case modcode::kBackupToDoc:
      NotifySlot(kSlotDoc, modcode::kBackupToDoc, w, l);
      return true;
    case modcode::kDocSync1:
    case modcode::kDocSync2: {
      // With no file-manager module loaded the answer is 0, not the usual 1.
      IModule* doc = slots_.module[kSlotDoc].load();
      *result = doc ? doc->Sync(code, w, l) : 0;
      return true;
    }
    case modcode::kIsLocked:
      *result = shell_.IsUiLocked() ? 1 : 0;
      return true;
    // For this code w is the address of the caller's rectangle. A zero address answers 0 without
    // asking the shell.
    case modcode::kFloatingRect:
      *result = w != 0 && shell_.FloatingRect(reinterpret_cast<plat::ui::RECT*>(w)) ? 1 : 0;
      return true;
    case modcode::kHideForLock:
      shell_.HideForLock(reinterpret_cast<HWND>(w));
      return true;
    case modcode::kBackupState:
      shell_.SetBackupState(static_cast<int>(l));
      // Backing up stopped (done, failed, paused): what it put into the cloud counts in the
      // space figures.
      if (l != modcode::kBackupRunning) NotifySlot(kSlotDoc, modcode::kSpaceFigures, 0, 0);
      return true;
    case modcode::kWebPost:
      MGR_LOG(CLog::kInfo, L"CMessageRouter::Route", L"Deal WM_WEB_POSTMESSAGE");
      shell_.SignalWebGate();
      return true;
    default:
      return OwnWindowCode(code, w, l) || OwnIconCode(code, w, l);
  }
}

// True means the code is the host's, not that something was done: a code with a missing window or
// a zero parameter is still consumed and never reaches the modules.
bool CMessageRouter::OwnWindowCode(int code, WPARAM w, LPARAM l) {
  switch (code) {
    case modcode::kRequestMain:
      // The flag is never reset, so after the first request each kShowRequestedMain shows the main
      // window; before it, that code does nothing.
      mainRequested_ = true;
      shell_.ShowMainWindow();
      return true;
    case modcode::kShowRequestedMain:
      if (mainRequested_) shell_.ShowMainWindow();
      return true;
    case modcode::kShowDocPage:
      shell_.ShowPage(IHostShell::Page::Doc);
      return true;
    case modcode::kShowSharePage:
      shell_.ShowPage(IHostShell::Page::Share);
      return true;
    case modcode::kMainRect:
      if (w != 0) shell_.MainWindowRect(reinterpret_cast<plat::ui::RECT*>(w));
      return true;
    case modcode::kShareViewValue: {
      // The share view gets w only; l is replaced by 0.
      HWND view = slots_.view[kSlotShare].load();
      if (shell_.IsLive(view)) shell_.Post(view, modcode::kShareViewValue, w, 0);
      return true;
    }
    case modcode::kPasswordChanged:
      PostToMain(code, w, l);
      return true;
    case modcode::kSwitchToShare:
      PostToMain(modcode::kMsgShowSharePage, 0, 0);
      return true;
    case modcode::kChooseFolder1:
    case modcode::kChooseFolder2:
      // Sent, not posted, so the module's call returns only after the main window has handled it.
      // If either parameter is zero, nothing is sent.
      if (w != 0 && l != 0) SendToMain(code, w, l);
      return true;
    case modcode::kRssToMain:
      SendToMain(code, w, l);
      return true;
    case modcode::kTransferSummary:
      ForwardSummary(reinterpret_cast<const TransferSummary*>(w), l);
      return true;
    case modcode::kFloatingShow:
      ShowFloating(w);
      return true;
    default:
      return false;
  }
}

bool CMessageRouter::OwnIconCode(int code, WPARAM w, LPARAM l) {
  if (code != modcode::kSmallIcon && code != modcode::kLargeIcon && code != modcode::kNamedImage) return false;
  // The slot holds the image's address, so it is pointer-sized.
  auto* out = reinterpret_cast<plat::ui::Image**>(l);
  // The code is consumed but no image is written, so the caller's slot keeps its old value.
  if (w == 0 || out == nullptr) return true;
  if (code == modcode::kNamedImage) {
    *out = shell_.NamedImage(reinterpret_cast<const wchar_t*>(w));
    return true;
  }
  // For the two icon codes w is the address of a catalogue item, while for kNamedImage it is the
  // name itself. Null texts become empty strings before they reach the shell.
  const auto* item = reinterpret_cast<const CatalogueItem*>(w);
  std::wstring name = TextOrEmpty(item->name);
  std::wstring second = TextOrEmpty(item->secondText);
  // Kind 3 is a share link to a file: its pictures are the file's, in both sizes.
  const bool isFile = item->kind == 1 || item->kind == 3;
  if (code == modcode::kSmallIcon)
    *out = shell_.SmallIcon(name, isFile, second);
  else
    *out = shell_.LargeIcon(name, isFile, second);
  return true;
}

// Each module is called in turn on the sender's thread, so a slow one delays the rest and the
// sender. An empty slot skips that module only, and what Sync returns is dropped.
void CMessageRouter::Relay(int code, WPARAM w, LPARAM l) {
  for (ModuleSlot slot : {kSlotDoc, kSlotShare}) {
    IModule* module = slots_.module[slot].load();
    if (module == nullptr) continue;
    module->Notify(code, w, l);
    module->Sync(code, w, l);
  }
  NotifySlot(kSlotFourth, code, w, l);
}

void CMessageRouter::NotifySlot(ModuleSlot slot, int code, WPARAM w, LPARAM l) {
  if (IModule* module = slots_.module[slot].load()) module->Notify(code, w, l);
}

void CMessageRouter::PostToMain(int message, WPARAM w, LPARAM l) {
  HWND main = shell_.MainWindow();
  if (shell_.IsLive(main)) shell_.Post(main, message, w, l);
}

void CMessageRouter::SendToMain(int message, WPARAM w, LPARAM l) {
  HWND main = shell_.MainWindow();
  if (shell_.IsLive(main)) shell_.Send(main, message, w, l);
}

void CMessageRouter::ForwardSummary(const TransferSummary* summary, LPARAM l) {
  HWND floating = shell_.FloatingWindow();
  if (summary == nullptr || !shell_.IsLive(floating)) return;
  // The summary is delivered after this call returns, when the sender's struct may be gone, so a
  // copy is handed over with its ownership. The copy starts zeroed and the search stops one unit
  // before the end of the array: a full four-unit text "ABCD" would be copied as "ABC", with the
  // fourth unit left as the terminator.
  auto copy = std::make_unique<TransferSummary>();
  copy->count = summary->count;
  // The sender's text may lack a terminator; the copy always has one.
  const wchar_t* end = std::find(std::begin(summary->text), std::end(summary->text) - 1, L'\0');
  std::copy(summary->text, end, copy->text);
  shell_.PostSummary(floating, modcode::kTransferSummary, std::move(copy), l);
}

void CMessageRouter::ShowFloating(WPARAM w) {
  // Both tests guard hiding as well as showing: when the flag is off, even a hide request does
  // nothing.
  if (!shell_.IsLive(shell_.FloatingWindow()) || !shell_.FloatingShownFlag()) return;
  // Any value other than kFloatingShowValue hides the window.
  if (w == modcode::kFloatingShowValue)
    shell_.ShowFloatingNoActivate();
  else
    shell_.HideFloating();
}
