/*
 * Joins the general crumb bar to the history and path cache of ShareCrumbs, turning crumbs into
 * list entries and a chosen entry into a message for the page. The two records order their fields
 * differently: a crumb is id, parent, name, an entry id, name, parent.
 */
#include "ShareAddrBar/CAddrBar.h"

#include <memory>

#include "plat/msg/Messaging.h"

namespace {

constexpr int kListKind = 1;    // choices are StringTriple records
constexpr int kCrumbExtra = 2;  // a crumb shown again is this much wider than its text

}  // namespace

CAddrBar::CAddrBar() : CAddrCrumbBar(kListKind, kCrumbExtra, {{L"1", L"收到的共享"}, {L"2", L"发出的共享"}}) {}

void CAddrBar::Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab, PathQuery paths,
                    ChildQuery children, DropListFn dropList) {
  SetPage(page);
  SetTab(tab);
  children_ = std::move(children);
  SetDropList(std::move(dropList));
  crumbs_.Init(rootId, rootName, std::move(paths));
}

// Entries are appended, so the caller's vector is not cleared. A cached but empty path still
// answers true.
bool CAddrBar::CurrentCrumbs(std::vector<AddrListEntry>& crumbs) const {
  const std::vector<AddrCrumb>* path = crumbs_.CurrentPath();
  if (path == nullptr) return false;
  // Crumb {"7", "3", "Docs"} becomes entry {"7", "Docs", "3"}; PostSelect swaps the fields back.
  for (const AddrCrumb& crumb : *path) crumbs.push_back({crumb.first, crumb.third, crumb.second, {}});
  return true;
}

std::vector<AddrListEntry> CAddrBar::SubFolders(const AddrListEntry& crumb) const {
  std::vector<AddrListEntry> entries;
  if (!children_) return entries;
  for (const Pair& child : children_(crumb.id)) entries.push_back({child.first, child.second, crumb.id, {}});
  return entries;
}

void CAddrBar::PostSelect(const AddrListEntry& crumb) const {
  plat::PostOwnedMessage(Page(), WM_ADDR_NAVIGATE,
                         std::make_unique<StringTriple>(StringTriple{crumb.id, crumb.third, crumb.name}));
}
