#pragma once

#include "App/AppParts.h"
#include "FeedbackPart.h"
#include "SetDlgPart.h"
#include "UpgradePart.h"
#include "BindNumDlg/BindNumPrompt.h"
#include "BindNumPart.h"

// Stand-ins for the parts whose windows are built later: each call leaves a log line and
// answers as an absent window would.

// The skinned message box, the version dialog, the upgrade window, the feedback dialog, the
// bind-number prompt and the settings dialog.
class CPendingDialogs final : public IAppDialogs {
 public:
  explicit CPendingDialogs(COrvaneMgrApp& app)
      : upgrade_(app), feedback_(app), bindNumHost_(app), bindNum_(bindNumHost_), setDlg_(app) {}
  bool SoftVersionDlgAllowed() override { return upgrade_.SoftVersionDlgAllowed(); }
  int ShowSoftVersionDlg(const std::wstring& version) override { return upgrade_.ShowSoftVersionDlg(version); }
  bool IsUpgradeDlgVisible() override { return upgrade_.IsUpgradeDlgVisible(); }
  bool StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool userChose) override {
    return upgrade_.StartUpgradeDlg(reply, flags, userChose);
  }
  int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons, unsigned icon) override;
  void ShowFeedbackDlg() override { feedback_.Show(); }
  void CloseFeedbackDlg() override { feedback_.Close(); }
  void ShowBindNumDlg(plat::HWND parent, const std::wstring& first, const std::wstring& second) override;
  void ShowSetDlg() override { setDlg_.Show(); }
  void SyncSetDlgCheckBox(bool shown) override { setDlg_.SyncCheckBox(shown); }
  void CloseAll() override;

 private:
  CUpgradePart upgrade_;
  CFeedbackPart feedback_;
  CBindNumPart bindNumHost_;
  BindNumPrompt bindNum_;
  CSetDlgPart setDlg_;
};
