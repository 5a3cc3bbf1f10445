#include <string>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Module/CRss.h"
#include "Module/CSessionInfo.h"
#include "Module/PubAccPageCache.h"
#include "Module/PubAccViewSource.h"
#include "Module/RssPageBar.h"
#include "Module/RssPagePopups.h"
#include "Module/RssPageView.h"
#include "PlugInContract/CreateObject.h"
#include "PubAccCache/CPubAccCacheManager.h"
#include "RssPage/CRssDlg.h"
#include "plat/Export.h"

namespace {

// The library's units put together, made at the first successful CreateObject: the page
// over the plug-in's cache, view, bars and pop-ups, and the module over the page.
struct RssLibrary {
  CPubAccCacheManager& cache = CPubAccCacheManager::GetInstance();
  PubAccPageCache pageCache{cache};
  PubAccViewSource source{cache};
  RssPageView view{cache, source};
  RssPageBar centreBar{cache};
  RssPageBar mineBar{cache};
  RssPagePopups popups;
  CRssDlg page{CRssDlg::Parts{&pageCache, &view, &centreBar, &mineBar, &popups}};
  CRss module{CRss::Parts{&page, &pageCache, &CUpDownloadSetter::GetInstance}};
};

RssLibrary& Library() {
  static RssLibrary library;
  return library;
}

}  // namespace

// The subscription module: type 1 with the account and the catalogue session (both
// const std::wstring*, both non-empty) answers the library's one object, the strings handed
// to the page on every call; anything else leaves *out null and answers 0.
ORVANE_EXTERN_C int CreateObject(int type, IModule** out, const void* first, const void* second) {
  if (out == nullptr) return 0;
  *out = nullptr;
  const auto* account = static_cast<const std::wstring*>(first);
  const auto* session = static_cast<const std::wstring*>(second);
  if (type != kModuleShare || account == nullptr || session == nullptr || account->empty() || session->empty()) {
    return 0;
  }
  RssLibrary& library = Library();
  library.page.SetSession(*account, *session);
  CSessionInfo::Get();
  *out = &library.module;
  return 1;
}
