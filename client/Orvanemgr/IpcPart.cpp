/*
 * Joins the inter-process window, the web pull and the web start to the application, which answers
 * their host calls. Work for the GUI thread travels as a message: lock requests and download
 * questions go to the hidden relay window, a web request to the current top dialog. Sign-in and
 * account-switch questions run in place and give their answer as the return value. Objects sent by
 * message change owner only when the post succeeds.
 */
#include "IpcPart.h"

#include <cwctype>

#include "App/COrvaneMgrApp.h"
#include "LoginDlg/CLoginDlg.h"
#include "App/ProcessScan.h"
#include "IpcWindow/NotifyMgrToDeal.h"
#include "Log/Log.h"
#include "PlugInContract/SettingsRecords.h"
#include "PlugInHost/ModuleSlots.h"
#include "SetDlg/SetDlgCodes.h"
#include "plat/msg/Messaging.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"

namespace {
// The message's w carries the address of a heap std::wstring that belongs to the receiver once
// posted; see PostWebRequest.
constexpr plat::UINT kWebPullDecPath = 2819;
constexpr std::size_t kPhoneDigits = 11;
}  // namespace

namespace {
// Both codes are meant for the relay window alone and must differ from each other; its procedure
// passes other messages to the default handler.
constexpr plat::UINT kShowLockMessage = plat::WM_USER + 1;
constexpr plat::UINT kAskDownloadMessage = plat::WM_USER + 2;  // w: std::shared_ptr<WebConsent>, owned
constexpr unsigned kConsentIcon = 0x20;
using ConsentRecord = std::shared_ptr<WebConsent>;
}  // namespace

// The three members receive *this while the part is still being built, and relay_ stays null until
// the body has run, so none of them may post to the relay from its constructor.
CIpcPart::CIpcPart(COrvaneMgrApp& app) : app_(app), window_(*this), pull_(*this), start_(*this) {
  relay_ = plat::CreateWindow(L"OrvaneMgrIpcRelay", L"", nullptr,
                              [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
                                if (message == kShowLockMessage) {
                                  ShowLockWindow();
                                } else if (message == kAskDownloadMessage) {
                                  // Adopting takes the record back from the message, so it is
                                  // freed at the end of this branch. The shared_ptr inside keeps
                                  // the WebConsent alive while the question is open, even if the
                                  // poster has dropped its own copy.
                                  if (const auto consent = plat::AdoptRecord<ConsentRecord>(w)) AskWebDownload(**consent);
                                } else {
                                  return plat::DefWindowProc(hwnd, message, w, l);
                                }
                                return plat::LRESULT{0};
                              });
}

// The pull and the inter-process window hold this object as their host and can post to relay_, so
// the relay window goes last. Close may already have destroyed window_, in which case Destroy runs
// a second time here.
CIpcPart::~CIpcPart() {
  pull_.Stop();
  window_.Destroy();
  if (relay_ != nullptr) plat::DestroyWindow(relay_);
}

// Returns without waiting; the relay window's procedure later calls ShowLockWindow.
void CIpcPart::PostShowLockWindow() { plat::PostMessage(relay_, kShowLockMessage, 0, 0); }

void CIpcPart::NotifyMgrToDeal(int command, int value) {
  // The leading :: selects the free function, which the member of the same name hides. A refusal
  // is only logged, so the caller does not learn of it.
  if (!::NotifyMgrToDeal(command, value))
    MGR_LOG(CLog::kWarn, L"CIpcPart::NotifyMgrToDeal", L"the running client did not take command %d", command);
}

bool CIpcPart::WebStart(const std::wstring& channel, int* exitIndex, int* clientType) {
  // The exit index and client type are read after the run and written for either outcome, so a
  // caller that gets false still has both. Neither pointer may be null.
  const CWebStart::Next next = start_.Run(plat::ToUtf8(channel));
  *exitIndex = start_.ExitIndex();
  *clientType = start_.ClientType();
  return next == CWebStart::Next::ContinueStart;
}

// A live top window that is not the main window counts as the log-in dialog; a missing or dead one
// gives None.
IIpcHost::TopDialog CIpcPart::CurrentTopDialog() {
  const plat::HWND top = app_.CurrentTopDialog();
  if (!plat::IsWindow(top)) return TopDialog::None;
  return top == app_.MainWindow() ? TopDialog::Main : TopDialog::Login;
}

// Makes the same call as ShowMainWindow, so it is the application that settles which window is
// shown.
void CIpcPart::ShowLoginDialog(int showCommand) { app_.ShowCurrentWindow(showCommand, 0); }

void CIpcPart::ShowMainWindow(int showCommand) { app_.ShowCurrentWindow(showCommand, 0); }

void CIpcPart::ShowLockWindow() {
  if (IAppLock* lock = app_.UiLock()) lock->ShowLockWindow();
}

// Values are dropped with a warning once the user is logged in or when no log-in window exists.
void CIpcPart::ApplyLoginParam(const WebLoginParam& param) {
  const plat::HWND login = app_.LoginWindow();
  if (app_.LoggedIn() || !plat::IsWindow(login)) {
    MGR_LOG(CLog::kWarn, L"CIpcPart::ApplyLoginParam", L"web log-in values (kind %d) not taken: no log-in form runs",
            param.kind);
    return;
  }
  // The form receives the address of the caller's object, not a copy, so it must take the values
  // before that object goes.
  app_.Send(login, CLoginDlg::kMsgApplyLoginParam, reinterpret_cast<plat::WPARAM>(&param), 0);
}

WebLoginParam CIpcPart::LoginParam() { return start_.Param(); }

void CIpcPart::QuitForced() {
  // The flag is set first so that the exit already sees it as forced.
  app_.SetForcedQuit();
  app_.ExitClient();
}

bool CIpcPart::IsUiLocked() { return app_.IsUiLocked(); }

bool CIpcPart::IsExiting() { return app_.Exiting(); }

std::wstring CIpcPart::LoginAccount() { return app_.GetAccount(); }

// An 11-digit number beginning with 1.
bool CIpcPart::IsOperatorPhoneNumber(const std::wstring& account) {
  // The length is tested first, so an empty account never reaches account[0].
  if (account.size() != kPhoneDigits || account[0] != L'1') return false;
  for (wchar_t c : account)
    if (!std::iswdigit(c)) return false;
  return true;
}

bool CIpcPart::PostWebRequest(std::unique_ptr<std::wstring> xml) {
  const plat::HWND top = app_.CurrentTopDialog();
  if (!plat::IsWindow(top)) return false;
  // The string stays owned here during the post. If the post fails, the unique_ptr frees it on
  // return; if it succeeds, release() gives it up without deleting, since the receiver may already
  // be using it.
  if (!plat::PostMessage(top, kWebPullDecPath, reinterpret_cast<plat::WPARAM>(xml.get()), 0)) return false;
  xml.release();
  return true;
}

// A message carries only a pointer-sized value, so the shared_ptr itself is put in a heap record.
// False means the question was not posted and no answer will come from it.
bool CIpcPart::PostWebConsent(std::shared_ptr<WebConsent> consent) {
  return plat::PostOwnedMessage(relay_, kAskDownloadMessage, std::make_unique<ConsentRecord>(std::move(consent)));
}

void CIpcPart::AskWebDownload(WebConsent& consent) {
  const std::wstring text = webconsent::DownloadQuestion(consent.Names(), DownloadFolder());
  // Only result 1 is consent; any other way of leaving the box is passed on as a refusal.
  consent.Answer(app_.Dialogs()->MessageBox(text, webconsent::kCaption, 0, kConsentIcon) == 1);
}

std::wstring CIpcPart::DownloadFolder() {
  tagUserSettingsRecord settings;
  // The module fills the record through the address in l. Without a module the record keeps its
  // initial values.
  if (IModule* doc = app_.Host().Module(kSlotDoc))
    doc->Sync(setdlg::kReadSettings, 0, reinterpret_cast<plat::LPARAM>(&settings));
  return settings.downloadPath;
}

// Blocks until the user answers, unlike PostWebConsent, whose answer arrives through the consent
// object.
bool CIpcPart::AskWebSignIn(const std::wstring& account) {
  return app_.Dialogs()->MessageBox(webconsent::SignInQuestion(account), webconsent::kCaption, 0, kConsentIcon) == 1;
}

bool CIpcPart::AskSwitchAccount(const std::wstring& webAccount, const std::wstring& lastAccount) {
  // The text names lastAccount before webAccount, the reverse of the parameter order.
  const std::wstring text = L"Tessaly管家已登录帐号" + lastAccount + L"，是否退出并登录帐号" + webAccount + L"？";
  return app_.Dialogs()->MessageBox(text, L"提示", 0, 0x20) == 1;
}

void CIpcPart::WaitForOtherProcessQuit() {
  ::WaitForOtherProcessQuit(app_.ProgramName(), plat::ProcessClock(),
                            [](const std::string& name) { return FindProcessByName(name); });
}
