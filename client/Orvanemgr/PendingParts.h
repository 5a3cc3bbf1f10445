#pragma once

#include "App/AppParts.h"

// Stand-ins for the parts whose windows are built later: each call leaves a log line and
// answers as an absent window would.

// The skinned message box; the version, upgrade, settings, feedback and bind-number dialogs
// are built later.
class CPendingDialogs final : public IAppDialogs {
 public:
  bool SoftVersionDlgAllowed() override { return true; }
  int ShowSoftVersionDlg(const std::wstring& version) override;
  bool IsUpgradeDlgVisible() override { return false; }
  bool StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool userChose) override;
  int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons, unsigned icon) override;
  void ShowFeedbackDlg() override;
  void ShowBindNumDlg(plat::HWND parent, const std::wstring& first, const std::wstring& second) override;
  void ShowSetDlg() override;
  void CloseAll() override {}
};
