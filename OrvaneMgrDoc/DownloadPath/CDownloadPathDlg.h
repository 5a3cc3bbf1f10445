#pragma once

#include <string>

#include "DownloadPath/IDownloadPathHost.h"
#include "DownloadPath/IFolderBrowser.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The download folder dialog on the skin form "DownloadPathDUI": shows the account's
// download folder (the stored "Cache" of T_CONFIG, else the host's default folder), lets
// the user pick another with the folder browser, and offers "always use this folder"
// (ticked at start). OK stores the folder as "Cache" and, with the box ticked, "InitCache"
// = "1", then ends with IDOK, also when there is no store or a write fails; Cancel and
// Close store nothing. Text typed into the path field is never read back: only a folder
// picked in the browser changes the choice, and a picked folder this user may not write in
// is refused at once with the host's notice.
//
// One DoModal per object. GUI thread only; host and browser outlive the dialog.
class CDownloadPathDlg : public plat::ui::Dialog {
 public:
  CDownloadPathDlg(IDownloadPathHost& host, IFolderBrowser& browser, plat::HWND parent);
  ~CDownloadPathDlg() override;
  CDownloadPathDlg(const CDownloadPathDlg&) = delete;
  CDownloadPathDlg& operator=(const CDownloadPathDlg&) = delete;

  // Creates the dialog over the parent and runs it modally: IDOK or IDCANCEL; -1 when the
  // host has no skin or the skin no form "DownloadPathDUI".
  plat::ui::INT_PTR DoModal();
  // The chosen folder, a full path as shown; after IDOK the folder to download into.
  const std::wstring& DownloadPath() const { return m_strPath; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void OnControlClick(plat::skin::CtrlBase* control);
  void ChangePath();
  void ShowPath();
  void StoreChoice(IConfigT& config);
  plat::skin::CtrlBase* FindControl(const wchar_t* name) const;
  void ForgetForm();

  IDownloadPathHost& host_;
  IFolderBrowser& browser_;
  const plat::HWND parent_;
  std::wstring m_strPath;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* titleStatic_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* pathEdit_ = nullptr;
  plat::skin::CtrlBase* changePathBtn_ = nullptr;
  plat::skin::CtrlBase* tipsCheckBox_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
  plat::skin::CtrlBase* okBtn_ = nullptr;
};

// Private message posted to the dialog once a folder was picked: shows it in the path field.
inline constexpr plat::UINT WM_SHOW_DOWNLOAD_PATH = 1093;
