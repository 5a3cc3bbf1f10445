/*
 * Forwards the log-in window's requests to the application and keeps no state of its own, so
 * log-in data, tray state and the logged-in flag live in one place. Message boxes and the
 * bind-number prompt go through the application's dialogs, while the proxy dialog and web pages
 * are opened by free functions.
 */
#include "LoginHostPart.h"

#include "App/COrvaneMgrApp.h"
#include "Log/Log.h"
#include "LoginDlg/WebPage.h"
#include "PlugInHost/ModuleSlots.h"
#include "ProxyDlg/RunProxyDlg.h"
#include "plat/Process.h"
#include "plat/Text.h"

// Looked up on each call, so the result follows the slot's present content and is null while the
// slot is empty.
IModule* CLoginHostPart::DocModule() { return app_.Host().Module(kSlotDoc); }

plat::skin::Skin* CLoginHostPart::SkinObject() { return app_.SkinObject(); }

void CLoginHostPart::CloseTrayMenu() { app_.HideTrayMenu(); }

void CLoginHostPart::SetTrayState(int state) { app_.SetTrayState(state); }

LoginInfo CLoginHostPart::GetLoginInfo() { return app_.GetLoginInfo(); }

void CLoginHostPart::SetLoginInfo(const LoginInfo& info) { app_.SetLoginInfo(info); }

// Works in one direction only: the log-in window can set the flag but not clear it.
void CLoginHostPart::SetLoggedIn() { app_.SetLoggedIn(true); }

WebLoginParam CLoginHostPart::LoginParam() { return app_.LoginParam(); }

// Hands out the application's own mutex, unlocked by this call; the caller does the locking.
std::mutex& CLoginHostPart::ReloginLock() { return app_.LoginDialogLock(); }

int CLoginHostPart::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons, unsigned icon) {
  return app_.Dialogs()->MessageBox(text, caption, buttons, icon);
}

void CLoginHostPart::ShowBindNumDlg(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact) {
  app_.Dialogs()->ShowBindNumDlg(parent, gateId, artifact);
}

void CLoginHostPart::ShowProxyDlg(plat::HWND parent) { RunProxyDlg(parent, DocModule()); }

bool CLoginHostPart::OpenWebPage(const std::wstring& url) { return loginpages::OpenWebPage(url); }

void CLoginHostPart::CheckForceUpgrade(int flags) { app_.CheckForceUpgrade(flags); }

// The cancelled modal run then ends the client (the start-up's or the re-log-in's exit).
void CLoginHostPart::EndProcessLater() {
  MGR_LOG(CLog::kInfo, L"CLoginHostPart::EndProcessLater", L"log-in window closed");
  app_.EndProcessLater();
}

void CLoginHostPart::SetAppIcon(plat::HWND window) { app_.SetAppIcon(window); }

plat::ui::RECT CLoginHostPart::WorkArea() { return app_.WorkArea(); }
