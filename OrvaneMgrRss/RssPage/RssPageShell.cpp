/*
 * Carries out the page's message boxes and usage records by passing them to the shared message box
 * and to the operation log.
 */
#include "Log/Log.h"
#include "OrvaneMsgBox.h"
#include "QuorelSdk/SdkSafeBox.h"
#include "RssPage/IRssPageShell.h"

int RssPageShell::Box(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
                      plat::UINT icon) {
  return UMessageBox(parent, text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

void RssPageShell::Usage(const std::wstring& owner, const std::wstring& key, const std::wstring& value) {
  tagUserBehaviorLog record;
  record.key = key;
  record.owner = owner;
  record.caid = value;
  record.reqChunnel = L"10000032";
  record.result = L"0";
  record.devType = L"PC";
  record.xSource = L"OrvaneMgr";
  // A failed record is only logged; the caller gets no sign of it, so usage logging cannot stop a
  // page action through a return value.
  if (const int code = RecordOprLogExAndXML(record, true); code != 0) {
    MGR_LOG(CLog::kInfo, L"RssDlg", L"RecordOprLogExAndXML ErrorCode:%d", code);
  }
}
