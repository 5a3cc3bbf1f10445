#pragma once

#include <memory>
#include <string>

#include "Account/BrowserPageOpener.h"
#include "Account/CAccountRequests.h"
#include "Account/CLockSettings.h"
#include "Account/CWebPages.h"
#include "CmdManager/CCmdManager.h"
#include "Feedback/CFeedbackUploads.h"
#include "Feedback/CSdkFeedbackService.h"
#include "Module/CDocCache.h"
#include "Module/CDocPageWindow.h"
#include "Module/CDocSession.h"
#include "Module/CModuleDispatch.h"
#include "Module/ModuleParts.h"
#include "PlugInContract/IModule.h"
#include "Push/PushStart/CPushStarter.h"
#include "Settings/SdkSettingsService.h"
#include "Transport/TransportManager/CTransportEngine.h"
#include "Transport/TransportTask/CSdkTransferService.h"

namespace plat::skin {
class Skin;
}

// The module object the host drives: one per library, made by CreateObject(0) and never
// freed. Every slot runs on the host's user-interface thread.
class CMyDocument final : public IModule {
 public:
  CMyDocument();
  CMyDocument(const CMyDocument&) = delete;
  CMyDocument& operator=(const CMyDocument&) = delete;

  // Opens the skin beside the library ("DocSkin/OrvaneMgr.dui"); without it shows
  // "Initialize Skin failed!" and answers false, keeping nothing of host. Then starts the
  // log "<data folder>/log/Mgr.log" at config.ini's [APP] LogLevel and makes the log-in
  // manager (which sets the service library up), the proxy and the settings.
  bool Init(IApplication* host) override;
  // Creates the view under parent; always 1 (a view that could not be made leaves a null
  // handle). name and title: kModuleTextUnits units each.
  int GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) override;
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override { return dispatch_.Notify(code, w, l); }
  int Sync(int code, plat::WPARAM w, plat::LPARAM l) override { return dispatch_.Sync(code, w, l); }
  bool CanQuit() override { return true; }
  // Stops the push client (bounded wait), lets the view go (its transfer window's threads
  // end with bounded waits), removes the staged paste files and the move-to label, ends the
  // feedback tasks and the transfer manager's threads (bounded waits), releases the log-in
  // manager and closes the catalogue cache.
  void Stop() override;

  // The library's object, made on the first call.
  static CMyDocument& Instance();

 private:
  void StartLog();
  void StartUnits(IApplication* host);
  // The download folder dialog over parent; false when the user cancelled.
  bool ChooseFolder(plat::HWND parent, std::wstring& folder);

  IApplication* m_pApp = nullptr;
  plat::HWND m_hView = nullptr;
  plat::skin::Skin* m_hSkin = nullptr;
  CCmdManager commands_;
  CDocSession session_;
  BrowserPageOpener pageOpener_;
  CAccountRequests account_{session_};
  CWebPages pages_{session_, pageOpener_};
  CLockSettings lock_{session_};
  // The file-manager page; gone before the transfer manager stops.
  CDocPageWindow m_Dlg{session_, lock_};
  SdkSettingsService settingsService_;
  CSdkFeedbackService feedbackService_;
  CFeedbackUploads feedback_{feedbackService_, session_};
  CDocCache cache_;
  CSdkTransferService transferService_;
  // From Init, over the process's worker pool; its threads run from the manager's Init to Stop.
  std::unique_ptr<CTransportEngine> transfer_;
  // Starts the push client after each sign-in; stopped first at Stop.
  CPushStarter push_;
  ModuleParts parts_;
  CModuleDispatch dispatch_{parts_};
};
