/*
 * Joins the crumb history to the address bar control. Moves through the history go to crumbs_ and
 * are followed by Refresh, while the overrides hand the base class the path, the subfolders and
 * the way to report a choice. A choice does not touch the history here; it is posted to the page.
 * Init must run first, as it sets the folder source, the page and the root.
 */
#include "RssAddrBar/CAddrBar.h"

#include <memory>

#include "plat/msg/Messaging.h"

namespace {

constexpr int kListKind = 2;  // choices are AddrListEntry records
constexpr wchar_t kRssRootId[] = L"00019700101000000001";

}  // namespace

CAddrBar::CAddrBar() : CAddrCrumbBar(kListKind, 0, {{kRssRootId, L"订阅中心"}, {kRssRootId, L"我的订阅"}}) {}

void CAddrBar::Init(ChildQuery children, plat::HWND page, const std::wstring& rootId, const std::wstring& rootName) {
  children_ = std::move(children);
  SetPage(page);
  crumbs_.Init(rootId, rootName);
  Refresh();
}

void CAddrBar::Navigate() {
  crumbs_.Navigate();
  Refresh();
}

void CAddrBar::GoBack() {
  // Without a move there is nothing to redraw.
  if (crumbs_.GoBack()) Refresh();
}

void CAddrBar::GoForward() {
  if (crumbs_.GoForward()) Refresh();
}

void CAddrBar::ResetHistory() {
  if (crumbs_.HistoryFolders().empty()) return;
  crumbs_.ResetHistory();
  Refresh();
}

void CAddrBar::RemoveTagFromHistory(const std::wstring& tag) {
  if (tag.empty()) return;
  crumbs_.RemoveTagFromHistory(tag);
  Refresh();
}

bool CAddrBar::CurrentCrumbs(std::vector<AddrListEntry>& crumbs) const {
  const std::vector<AddrCrumbEx>* path = crumbs_.CurrentPath();
  if (path == nullptr) return false;
  // Appends to the caller's vector; on false it is left untouched.
  for (const AddrCrumbEx& crumb : *path) crumbs.push_back({crumb.id, crumb.name, crumb.parent, crumb.tag});
  return true;
}

std::vector<AddrListEntry> CAddrBar::SubFolders(const AddrListEntry& crumb) const {
  std::vector<AddrListEntry> entries;
  // Calling an empty std::function would throw.
  if (!children_) return entries;
  for (const RssChildFolder& child : children_(crumb.id))
    entries.push_back({child.id, child.name, crumb.id, child.tag});
  return entries;
}

void CAddrBar::PostSelect(const AddrListEntry& crumb) const {
  // The message carries its own copy, because it is handled after this call has returned.
  plat::PostOwnedMessage(Page(), WM_ADDR_NAVIGATE, std::make_unique<AddrListEntry>(crumb));
}
