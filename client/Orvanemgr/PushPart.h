#pragma once

#include <string>
#include <vector>

#include "PushMsgDlg/CPushPopup.h"
#include "PushMsgDlg/IPushHost.h"

class COrvaneMgrApp;

// The push pop-up in the program: the application's skin, work area, main window and
// account, the service library's token and click report, and the browser for the page
// (through the private hand-over page: the address may hold the token). The hosts that may
// receive the token are the setting "PushTokenHosts" of "sdkconfig.ini" (section "SDK", a
// comma list). GUI thread only; the application outlives the part.
class CPushPart final : public IPushHost {
 public:
  explicit CPushPart(COrvaneMgrApp& app) : app_(app) {}

  void Show(const std::vector<tagPushMsgInfo>& messages) { popup_.Show(messages); }
  void Close() { popup_.Close(); }

  plat::skin::Skin* SkinObject() override;
  plat::ui::RECT WorkArea() override;
  plat::HWND MainWindow() override;
  std::wstring Account() override;
  std::wstring Token(const std::wstring& domain) override;
  std::vector<std::wstring> TokenHosts() override;
  void ReportClick(const std::wstring& account, const std::wstring& pushMsgId) override;
  void OpenAddress(const std::wstring& address) override;

 private:
  COrvaneMgrApp& app_;
  CPushPopup popup_{*this};
};
