#include "Module/CDocShareDialogs.h"

#include "Cache/CacheLinkItem.h"
#include "Log/Log.h"

void CDocShareDialogs::ShareFile(plat::HWND, const ShareRequest& item, const std::wstring& form) {
  MGR_LOG(CLog::kInfo, L"CDocShareDialogs::ShareFile", L"no share dialog (%s) yet: item %s", form, item.id);
}

void CDocShareDialogs::ShareLink(plat::HWND, const ShareRequest& item) {
  MGR_LOG(CLog::kInfo, L"CDocShareDialogs::ShareLink", L"no share-link dialog yet: item %s", item.id);
}

void CDocShareDialogs::ShowShareLink(plat::HWND, const CacheLinkItem& link) {
  MGR_LOG(CLog::kInfo, L"CDocShareDialogs::ShowShareLink", L"no share-link dialog yet: link %s", link.Id.c_str());
}
