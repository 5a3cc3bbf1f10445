#include <string>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Module/CSessionInfo.h"
#include "Module/CShare.h"
#include "PlugInContract/CreateObject.h"
#include "ShareCache/CShareCacheManager.h"
#include "SharePage/CShareDlg.h"
#include "plat/Export.h"

namespace {

CShare& Module() {
  CShareCacheManager& received = CShareCacheManager::GetReceivedCache();
  CShareCacheManager& sent = CShareCacheManager::GetSentCache();
  static CShareDlg page(CShareDlg::Parts{&received, &sent, nullptr});
  static CShare module(CShare::Parts{&received, &sent, CUpDownloadSetter::GetInstance(), &page});
  return module;
}

}  // namespace

// The share module: type 1 with the account and the catalogue-ID prefix (both
// const std::wstring*, both non-empty) answers the library's one object, the strings kept
// for the page and the session; anything else leaves *out null and answers 0.
ORVANE_EXTERN_C int CreateObject(int type, IModule** out, const void* first, const void* second) {
  if (out == nullptr) return 0;
  *out = nullptr;
  const auto* account = static_cast<const std::wstring*>(first);
  const auto* prefix = static_cast<const std::wstring*>(second);
  if (type != kModuleShare || account == nullptr || prefix == nullptr || account->empty() || prefix->empty()) return 0;
  CShare& module = Module();
  module.SetSession(*account, *prefix);
  CSessionInfo& session = CSessionInfo::Get();
  session.account = *account;
  session.prefix = *prefix;
  *out = &module;
  return 1;
}
