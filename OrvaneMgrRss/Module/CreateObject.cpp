#include <string>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Module/CRss.h"
#include "Module/CSessionInfo.h"
#include "PlugInContract/CreateObject.h"
#include "RssPage/CRssDlg.h"
#include "plat/Export.h"

namespace {

// The library's one page and module, made at the first successful CreateObject.
struct RssLibrary {
  CRssDlg page{CRssDlg::Parts{}};
  CRss module{CRss::Parts{&page, nullptr, &CUpDownloadSetter::GetInstance}};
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
