#include "Module/CDocDialogs.h"

#include "Cache/CacheLinkItem.h"
#include "Log/Log.h"

void CDocDialogs::ShowShareLink(plat::HWND, const CacheLinkItem& link) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::ShowShareLink", L"no share-link dialog yet: link %s", link.Id.c_str());
}
