/*
 * Carries the transfer window's requests out to the host application, the desktop and the usage
 * data. Requests for the host pass through CustomMessage, which returns 0 when no host is
 * attached, so the other methods need no check of their own.
 */
#include "Module/CDocTransferHost.h"

#include "DataPoint/CDataPoint.h"
#include "Log/Log.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ModuleRecords.h"
#include "plat/Process.h"
#include "plat/Text.h"

namespace {

constexpr int kCodeSmallIcon = 4977;
constexpr int kCodeShowFileManager = 1128;

}  // namespace

int CDocTransferHost::CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) {
  return host_ != nullptr ? host_->CustomMessage(code, w, l) : 0;
}

// The host answers by writing the image pointer through l; without a host or an answer the result
// stays null. The item borrows the text of id and name, so it is valid only during the call.
const plat::ui::Image* CDocTransferHost::FileTypeIcon(const std::wstring& id, const std::wstring& name, int kind) {
  const CatalogueItem item{id.c_str(), kind, name.c_str()};
  plat::ui::Image* icon = nullptr;
  CustomMessage(kCodeSmallIcon, reinterpret_cast<plat::WPARAM>(&item), reinterpret_cast<plat::LPARAM>(&icon));
  return icon;
}

void CDocTransferHost::LocateCloudItem(const std::wstring&, const std::wstring&) {
  CustomMessage(kCodeShowFileManager, 0, 0);
  MGR_LOG(CLog::kInfo, L"CDocTransferHost::LocateCloudItem", L"the page does not select the item yet");
}

void CDocTransferHost::ShowLocalFolder(const std::wstring& folder, const std::wstring&) {
  const plat::DWORD result = plat::OpenWithDefaultApp(folder.empty() ? std::string("/") : plat::ToUtf8(folder));
  if (result != plat::ERROR_SUCCESS) MGR_LOG(CLog::kError, L"CDocTransferHost::ShowLocalFolder", L"xdg-open failed: %u", result);
}

void CDocTransferHost::SetDataPoint(const std::wstring& code) { CDataPoint::SetDataPoint(code, L""); }
