#include "RssAddrBar/CAddrBar.h"

#include <memory>

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

constexpr int kListLeft = 10;  // a list opens this far left of its arrow
constexpr int kListUp = 3;     // and this far above the arrow's bottom
constexpr wchar_t kRssRootId[] = L"00019700101000000001";
const wchar_t* const kRssRootNames[] = {L"订阅中心", L"我的订阅"};

}  // namespace

void CAddrBar::BindControls(Skin* skin, ISkinObjResBase* form) {
  form_ = form;
  row_.Bind(skin, form);
}

void CAddrBar::Init(ChildQuery children, plat::HWND page, const std::wstring& rootId, const std::wstring& rootName) {
  children_ = std::move(children);
  page_ = page;
  crumbs_.Init(rootId, rootName);
  Refresh();
}

void CAddrBar::Navigate() {
  crumbs_.Navigate();
  Refresh();
}

void CAddrBar::GoBack() {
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

void CAddrBar::Refresh() {
  const std::vector<AddrCrumbEx>* path = crumbs_.CurrentPath();
  if (path == nullptr || form_ == nullptr) return;
  row_.ResetArrows();
  row_.Clear();
  for (std::size_t i = 0; i < path->size(); ++i) {
    if (i < row_.Count()) {
      row_.ShowButton(i, (*path)[i].name, 0);
    } else {
      row_.AddButton((*path)[i].name);
    }
  }
  row_.PlaceVisibleButtons();
}

void CAddrBar::OnSize() {
  if (form_ != nullptr && row_.UpdateAvailableWidth()) Refresh();
}

bool CAddrBar::OnClick(CtrlBase* control) {
  if (control == nullptr) return false;
  if (control == row_.CategoryArrow()) return OnRootArrowClick();
  const int index = row_.IndexOf(control);
  if (index >= 0) return OnCrumbClick(static_cast<std::size_t>(index));
  const std::vector<AddrCrumbEx>* path = crumbs_.CurrentPath();
  if (control == row_.FolderIcon() && path != nullptr && !path->empty()) {
    PostSelect(path->front());
    return true;
  }
  return false;
}

bool CAddrBar::OnCrumbClick(std::size_t index) {
  const std::vector<AddrCrumbEx>* path = crumbs_.CurrentPath();
  if (path == nullptr || index >= path->size()) return false;
  CtrlBase* crumb = row_.Button(index);
  const DuiRect rect = GetDuiCtrlObject(crumb);
  if (!CAddrSegmentRow::CursorInRightZone(page_, rect, CAddrSegmentRow::kArrowZone)) {
    PostSelect((*path)[index]);
    return false;
  }
  if (openArrow_ == crumb) {
    CloseOpenList();
    return false;
  }
  const AddrCrumbEx& at = (*path)[index];
  const std::vector<RssChildFolder> children = children_ ? children_(at.id) : std::vector<RssChildFolder>{};
  if (children.empty()) {
    row_.ResetArrows();
    return false;
  }
  openArrow_ = crumb;
  row_.MarkOpen(crumb);
  tagAddrListParam request;
  request.kind = 2;
  request.id = at.id;
  const std::wstring next = index + 1 < path->size() ? (*path)[index + 1].id : std::wstring();
  for (std::size_t k = 0; k < children.size() && k <= kMaxListIndex; ++k) {
    const RssChildFolder& child = children[k];
    if (request.boldIndex < 0 && !next.empty() && child.id == next) request.boldIndex = static_cast<int>(k);
    request.entries.push_back(std::make_unique<AddrListEntry>(AddrListEntry{child.id, child.name, at.id, child.tag}));
  }
  ShowList(request, {rect.right - CAddrSegmentRow::kArrowZone - kListLeft, rect.bottom - kListUp});
  return true;
}

bool CAddrBar::OnRootArrowClick() {
  CtrlBase* arrow = row_.CategoryArrow();
  if (openArrow_ == arrow) {
    CloseOpenList();
    return false;
  }
  openArrow_ = arrow;
  row_.MarkOpen(arrow);
  tagAddrListParam request;
  request.kind = 2;
  for (const wchar_t* name : kRssRootNames) {
    request.entries.push_back(std::make_unique<AddrListEntry>(AddrListEntry{kRssRootId, name, {}, {}}));
  }
  request.boldIndex = tab_;
  const DuiRect rect = GetDuiCtrlObject(arrow);
  ShowList(request, {rect.left - kListLeft, rect.bottom - kListUp});
  return true;
}

void CAddrBar::ShowList(tagAddrListParam& request, plat::POINT corner) {
  plat::ui::ClientToScreen(page_, &corner);
  request.x = corner.x;
  request.y = corner.y;
  request.owner = page_;
  request.show = 1;
  if (dropList_) dropList_(request);
}

void CAddrBar::CloseOpenList() {
  row_.Uncheck(openArrow_);
  tagAddrListParam hide;
  hide.show = 0;
  if (dropList_) dropList_(hide);
  openArrow_ = nullptr;
}

void CAddrBar::HideDropList() {
  row_.ResetArrows();
  tagAddrListParam hide;
  hide.show = 0;
  if (dropList_) dropList_(hide);
}

void CAddrBar::OnDropListClosed() {
  if (openArrow_ == nullptr) return;
  if (!row_.ClosedOnArrow(page_, openArrow_)) openArrow_ = nullptr;
}

void CAddrBar::PostSelect(const AddrCrumbEx& crumb) const {
  plat::PostOwnedMessage(page_, WM_ADDR_NAVIGATE,
                         std::make_unique<AddrListEntry>(AddrListEntry{crumb.id, crumb.name, crumb.parent, crumb.tag}));
}
