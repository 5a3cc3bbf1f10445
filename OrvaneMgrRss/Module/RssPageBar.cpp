/*
 * Connects the plug-in's address bar to the account cache and the host. Init gives the bar two
 * callbacks: one lists a folder's children through Children, the other passes a drop list request
 * on to the host.
 */
#include "Module/RssPageBar.h"

#include "Module/CSessionInfo.h"
#include "PlugInContract/IApplication.h"
#include "PubAccCache/CPubAccCacheManager.h"

namespace {

constexpr int kHostDropList = 1264;

}  // namespace

void RssPageBar::BindControls(plat::skin::Skin* skin, plat::skin::IUIFormObj* form) { bar_.BindControls(skin, form); }

void RssPageBar::Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab) {
  rootId_ = rootId;
  bar_.Init([this](const std::wstring& id) { return Children(id); }, page, rootId, rootName);
  bar_.SetTab(tab);
  bar_.SetDropList([](tagAddrListParam& request) {
    // The host is looked up at each request rather than captured; while none is set, the request
    // is dropped.
    if (IApplication* host = CSessionInfo::Get().host) {
      host->CustomMessage(kHostDropList, reinterpret_cast<plat::WPARAM>(&request), 0);
    }
  });
}

std::vector<RssChildFolder> RssPageBar::Children(const std::wstring& id) const {
  std::vector<CacheChildEntry> entries;
  std::vector<RssChildFolder> children;
  if (cache_.GetChildName(id, entries) == 0) return children;
  for (const CacheChildEntry& entry : entries) {
    // Below the root a child inherits the tag on show. A root row is an account and takes its own
    // PubAccount, empty if it left the list after GetChildName.
    std::wstring tag = bar_.GetCurrentTag();
    if (id == rootId_) {
      const std::unique_ptr<CachePubAccItem> account = cache_.FindAccount(entry.Id);
      tag = account != nullptr ? account->PubAccount : std::wstring();
    }
    children.push_back({entry.Id, entry.Name, tag});
  }
  return children;
}
