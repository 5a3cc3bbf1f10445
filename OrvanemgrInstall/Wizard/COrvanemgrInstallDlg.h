#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "Engine/CInterface.h"
#include "Engine/InstallNotice.h"
#include "Frame/CommandLine.h"
#include "plat/Thread.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The installation wizard: the skin form "MainDui" with five pages (welcome, the
// user-experience text, installing, install folder, finish), one shown at a time. It drives
// the install engine and shows its notices (WM_INSTALL_NOTICE); hidden ("/SLIENT") it runs
// the same way without showing anything but the two questions the installer always asks.
//
// Threads: the dialog lives on the GUI thread. Each installation runs its start (the
// running client's hand-off, then the engine's start) on the install thread the dialog
// owns; the engine's threads send their notices to the dialog, so the GUI thread must keep
// serving messages while an installation runs. The skin and the engine outlive the dialog.
class COrvanemgrInstallDlg : public plat::ui::Dialog {
 public:
  enum Page { PAGE_INSTALL = 0, PAGE_DETAIL = 1, PAGE_INSTALLING = 2, PAGE_SETDIR = 3, PAGE_FINISH = 4 };

  COrvanemgrInstallDlg(plat::skin::Skin* skin, CInterface& engine, CommandLine options);
  ~COrvanemgrInstallDlg() override;

  // Creates the dialog and runs it modally; IDOK after the finish, IDCANCEL otherwise, -1
  // when the form cannot be attached.
  plat::ui::INT_PTR DoModal();

  int CurrentPage() const { return page_; }
  bool Visible() const { return visible_; }
  // True once the engine reported success.
  bool Succeeded() const { return succeeded_; }
  // A named control of the form; nullptr when the form lacks it.
  plat::skin::CtrlBase* Control(const std::wstring& name) const;

  static constexpr wchar_t kCaption[] = L"Tessaly管家 安装向导";

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnOK() override {}
  void OnCancel() override { ConfirmQuit(); }

  // Seams: the message box (owner null: no owner; without a display nothing is shown, the
  // text goes to Report and the answer is IDCANCEL), the folder picker, the browser, the
  // process's end in hidden mode, and the client's start (none in hidden mode without a
  // display, nor as root without an invoking user: the user is told why, in a box when
  // the wizard is visible, else through Report).
  virtual plat::ui::INT_PTR MessageBoxAnswer(plat::HWND owner, const std::wstring& text, const std::wstring& caption,
                                             int buttons, int icon);
  virtual std::optional<std::wstring> PickFolder(const std::wstring& start);
  virtual void OpenLicence(const std::wstring& address);
  virtual void ExitNow(int code);
  virtual void StartClient(const std::string& clientPath);

 private:
  void ShowPage(int page);
  void OnDuiClick(plat::skin::CtrlBase* control);
  void OnInstallNotice(const InstallNotice& notice);
  int SendNotice(const std::wstring& text, int buttons, int icon, int kind);
  plat::ui::INT_PTR ShowMessage(int icon, int buttons, const std::wstring& caption, const std::wstring& text);
  bool AskToCloseClient();
  void LoadExperienceText();
  std::wstring PresetInstallDir();
  void QuickInstall();
  void InstallToDir();
  void StartInstall();
  // Why the wizard cannot install into folder: nullopt when it can, else the detail that
  // follows the folder message (empty when there is none): a system-wide installation
  // into a folder others control, a folder that cannot be made or written, the
  // installer's own folder.
  std::optional<std::wstring> FolderProblem(const std::wstring& folder) const;
  bool CheckInstallDir();
  void ChangeInstallDir();
  void ConfirmQuit();
  void FinishAndRun();
  void OnSoftwareTicked();
  void SetText(const wchar_t* name, const std::wstring& text);
  std::wstring EditText();
  void SetEditText(const std::wstring& text);
  void SetVisible(const wchar_t* name, bool visible);
  // A line for a user without a window: standard error and the setup's log (made for it
  // when no package ran yet).
  void Report(const std::wstring& text);

  plat::skin::Skin* skin_;
  CInterface& engine_;
  CommandLine options_;
  plat::skin::IUIFormObj* form_ = nullptr;
  std::map<std::wstring, plat::skin::CtrlBase*> controls_;
  int page_ = PAGE_INSTALL;
  bool visible_ = true;
  bool quitQuestionOpen_ = false;
  bool finalNoticeSeen_ = false;
  bool succeeded_ = false;
  std::atomic<bool> closeClient_{false};
  plat::Thread installThread_{"install-start"};
};
