#include "PendingParts.h"

#include "Log/Log.h"
#include "OrvaneMsgBox.h"

namespace {
constexpr int kExitStartFailed = 9;
}

bool CPendingIpc::Create() {
  MGR_LOG(CLog::kWarn, L"CPendingIpc::Create", L"inter-process window not built yet");
  return true;
}

void CPendingIpc::NotifyMgrToDeal(int command, int value) {
  MGR_LOG(CLog::kWarn, L"CPendingIpc::NotifyMgrToDeal", L"command %d (%d) not sent: no inter-process window yet",
          command, value);
}

bool CPendingIpc::WebStart(const std::wstring&, int* exitIndex, int*) {
  MGR_LOG(CLog::kWarn, L"CPendingIpc::WebStart", L"web start refused: no web hand-over yet");
  *exitIndex = kExitStartFailed;
  return false;
}

bool CPendingIpc::InitWebPull() {
  MGR_LOG(CLog::kWarn, L"CPendingIpc::InitWebPull", L"web hand-over not built yet");
  return false;
}

void CPendingIpc::SendWebPlugCode(int exitIndex) {
  MGR_LOG(CLog::kWarn, L"CPendingIpc::SendWebPlugCode", L"code %d not reported: no web hand-over yet", exitIndex);
}

int CPendingDialogs::ShowSoftVersionDlg(const std::wstring& version) {
  MGR_LOG(CLog::kWarn, L"CPendingDialogs::ShowSoftVersionDlg", L"version dialog not built yet (%s)", version.c_str());
  return 0;
}

bool CPendingDialogs::StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool userChose) {
  MGR_LOG(CLog::kWarn, L"CPendingDialogs::StartUpgradeDlg", L"upgrade window not built yet (%s, flags %d, chose %d)",
          reply.version.c_str(), flags, userChose ? 1 : 0);
  return true;
}

int CPendingDialogs::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons,
                                unsigned icon) {
  return UMessageBox(nullptr, text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

void CPendingDialogs::ShowFeedbackDlg() {
  MGR_LOG(CLog::kWarn, L"CPendingDialogs::ShowFeedbackDlg", L"feedback dialog not built yet");
}

void CPendingDialogs::ShowBindNumDlg(plat::HWND, const std::wstring&, const std::wstring&) {
  MGR_LOG(CLog::kWarn, L"CPendingDialogs::ShowBindNumDlg", L"bind-number dialog not built yet");
}

void CPendingDialogs::ShowSetDlg() {
  MGR_LOG(CLog::kWarn, L"CPendingDialogs::ShowSetDlg", L"settings dialog not built yet");
}
