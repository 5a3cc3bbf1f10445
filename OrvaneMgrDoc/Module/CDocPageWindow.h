#pragma once

#include <memory>

#include "Module/CDocAddrCatalog.h"
#include "Module/CDocDialogs.h"
#include "Module/CDocTransferHost.h"
#include "Module/CDocWindowHost.h"
#include "Module/IDocWindow.h"
#include "Settings/CSettingFile.h"
#include "plat/msg/WindowTimers.h"

class CDocMedia;
class CDocPhotoView;
class CDocSession;
class CDocWindowCache;
class CLockSettings;
class CLogindPowerOff;
class CManagerWindowEngine;
class CMyDocumentDlg;
class CTransferTipHost;
class CTransferTipWindows;
class CTransportManager;
class CViewControlFactory;

// The file-manager page (CMyDocumentDlg) as the module drives it, made over the module's
// units: the file view over the catalogue cache, the page's host, dialogs and message boxes,
// and the transfer window over the transfer manager. GUI thread; session and lock outlive
// it.
class CDocPageWindow final : public IDocWindow {
 public:
  // pageTimers: the page's timers (null: the message core's).
  CDocPageWindow(CDocSession& session, CLockSettings& lock, plat::IWindowTimers* pageTimers = nullptr);
  ~CDocPageWindow() override;
  CDocPageWindow(const CDocPageWindow&) = delete;
  CDocPageWindow& operator=(const CDocPageWindow&) = delete;

  void Attach(plat::skin::Skin* skin, IApplication* host) override;
  // The transfer manager the next page's transfer window shows; null: none.
  void SetTransfers(CTransportManager* manager) {
    transfers_ = manager;
    pageHost_.SetReturnFiles(manager);
  }
  // Makes the page once (a page that could not be made is not tried again until Close).
  plat::HWND Create(plat::HWND parent) override;
  plat::HWND Handle() const override;
  void CleanPasteFiles() override;
  void OnNotify(int code, plat::WPARAM w, plat::LPARAM l) override;
  void OnSync(int code, plat::WPARAM w, plat::LPARAM l) override;
  // Destroys the page with its transfer window (whose threads end with bounded waits) and
  // what was made for it; before the transfer manager stops.
  void Close();

  // Null before Create and after Close.
  CMyDocumentDlg* Page() const;

 private:
  class Window;

  void MakeParts();

  CDocSession& session_;
  CLockSettings& lock_;
  plat::IWindowTimers* const pageTimers_;
  plat::skin::Skin* skin_ = nullptr;
  IApplication* host_ = nullptr;
  CTransportManager* transfers_ = nullptr;
  const CSettingFile settings_;
  plat::WindowTimers timers_;
  CDocWindowHost pageHost_;
  CDocDialogs dialogs_;
  CDocAddrCatalog catalog_;
  CDocTransferHost transferHost_;
  // Made with the page, gone with it (the page first).
  std::unique_ptr<CViewControlFactory> views_;
  std::unique_ptr<CDocWindowCache> pageCache_;
  std::unique_ptr<CManagerWindowEngine> engine_;
  std::unique_ptr<CTransferTipHost> tipHost_;
  std::unique_ptr<CLogindPowerOff> power_;
  std::unique_ptr<CTransferTipWindows> tips_;
  std::unique_ptr<Window> page_;
  // The players, made once the page is there and gone before it.
  std::unique_ptr<CDocMedia> media_;
  std::unique_ptr<CDocPhotoView> photos_;
};
