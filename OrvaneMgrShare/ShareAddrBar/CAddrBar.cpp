#include "ShareAddrBar/CAddrBar.h"

#include <memory>

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

constexpr int kListLeft = 10;  // a list opens this far left of its arrow
constexpr int kListUp = 3;     // and this far above the arrow's bottom
const wchar_t* const kRootNames[] = {L"收到的共享", L"发出的共享"};
const wchar_t* const kRootIds[] = {L"1", L"2"};

}  // namespace

void CAddrBar::BindControls(Skin* skin, ISkinObjResBase* form) {
  form_ = form;
  row_.Bind(skin, form);
}

void CAddrBar::Init(plat::HWND page, const std::wstring& rootId, const std::wstring& rootName, int tab, PathQuery paths,
                    ChildQuery children, DropListFn dropList) {
  page_ = page;
  rootId_ = rootId;
  tab_ = tab;
  children_ = std::move(children);
  dropList_ = std::move(dropList);
  crumbs_.Init(rootId, rootName, std::move(paths));
}

void CAddrBar::Refresh() {
  const std::vector<AddrCrumb>* path = crumbs_.CurrentPath();
  if (path == nullptr) return;
  row_.ResetArrows();
  row_.Clear();
  for (std::size_t i = 0; i < path->size(); ++i) {
    if (i < row_.Count()) {
      row_.ShowButton(i, (*path)[i].third, 2);
    } else {
      row_.AddButton((*path)[i].third);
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
  if (tab_ != 0) return false;  // the sent bar's crumbs and icon do nothing
  const int index = row_.IndexOf(control);
  if (index >= 0) return OnCrumbClick(static_cast<std::size_t>(index));
  const std::vector<AddrCrumb>* path = crumbs_.CurrentPath();
  if (control == row_.FolderIcon() && path != nullptr && !path->empty()) {
    PostSelect(path->front());
    return true;
  }
  return false;
}

bool CAddrBar::OnCrumbClick(std::size_t index) {
  const std::vector<AddrCrumb>* path = crumbs_.CurrentPath();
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
  const AddrCrumb& at = (*path)[index];
  const std::vector<Pair> children = children_ ? children_(at.first) : std::vector<Pair>{};
  if (children.empty()) {
    row_.ResetArrows();
    return false;
  }
  openArrow_ = crumb;
  row_.MarkOpen(crumb);
  tagAddrListParam request;
  request.kind = 1;
  request.id = at.first;
  const std::wstring next = index + 1 < path->size() ? (*path)[index + 1].first : std::wstring();
  for (std::size_t k = 0; k < children.size() && k <= kMaxListIndex; ++k) {
    if (request.boldIndex < 0 && !next.empty() && children[k].first == next) request.boldIndex = static_cast<int>(k);
    request.entries.push_back(
        std::make_unique<AddrListEntry>(AddrListEntry{children[k].first, children[k].second, at.first, {}}));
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
  request.kind = 1;
  for (int k = 0; k < 2; ++k) {
    request.entries.push_back(std::make_unique<AddrListEntry>(AddrListEntry{kRootIds[k], kRootNames[k], {}, {}}));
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

void CAddrBar::OnDropListClosed() {
  if (openArrow_ == nullptr) return;
  if (!row_.ClosedOnArrow(page_, openArrow_)) openArrow_ = nullptr;
}

void CAddrBar::PostSelect(const AddrCrumb& crumb) const {
  plat::PostOwnedMessage(page_, WM_ADDR_NAVIGATE, std::make_unique<StringTriple>(crumb));
}
