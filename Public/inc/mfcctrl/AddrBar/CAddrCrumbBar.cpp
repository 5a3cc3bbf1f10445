/*
 * Turns the current path into a row of crumbs, and clicks on that row into either a posted choice
 * or a request for the drop list. The path is asked of the derived bar on each refresh and crumb
 * click and never kept here, so a button's index is checked against the path as it is at that
 * moment. openArrow_ ties the steps together: it is set before a list is shown, makes a second
 * click on the same arrow close that list, and is judged again when the list reports that it has
 * closed.
 */
#include "mfcctrl/AddrBar/CAddrCrumbBar.h"

#include <memory>

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

constexpr int kListLeft = 10;  // a list opens this far left of its arrow
constexpr int kListUp = 3;     // and this far above the arrow's bottom

}  // namespace

CAddrCrumbBar::CAddrCrumbBar(int listKind, int crumbExtra, std::vector<AddrChoicePair> roots)
    : listKind_(listKind), crumbExtra_(crumbExtra), roots_(std::move(roots)) {}

void CAddrCrumbBar::BindControls(Skin* skin, ISkinObjResBase* form) {
  form_ = form;
  row_.Bind(skin, form);
}

void CAddrCrumbBar::Refresh() {
  std::vector<AddrListEntry> path;
  // The row is touched only once the path is known, so a failed lookup leaves the earlier crumbs
  // standing.
  if (form_ == nullptr || !CurrentCrumbs(path)) return;
  row_.ResetArrows();
  row_.Clear();
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i < row_.Count()) {
      row_.ShowButton(i, path[i].name, crumbExtra_);
    } else {
      row_.AddButton(path[i].name);
    }
  }
  row_.PlaceVisibleButtons();
}

void CAddrCrumbBar::OnSize() {
  if (form_ != nullptr && row_.UpdateAvailableWidth()) Refresh();
}

bool CAddrCrumbBar::OnClick(CtrlBase* control) {
  if (control == nullptr) return false;
  // Tested before CrumbsAnswer, so the roots stay reachable while the crumbs themselves do not
  // answer.
  if (control == row_.CategoryArrow()) return OnRootArrowClick();
  if (!CrumbsAnswer()) return false;
  const int index = row_.IndexOf(control);
  if (index >= 0) return OnCrumbClick(static_cast<std::size_t>(index));
  std::vector<AddrListEntry> path;
  if (control == row_.FolderIcon() && CurrentCrumbs(path) && !path.empty()) {
    PostSelect(path.front());
    return true;
  }
  return false;
}

bool CAddrCrumbBar::OnCrumbClick(std::size_t index) {
  std::vector<AddrListEntry> path;
  if (!CurrentCrumbs(path) || index >= path.size()) return false;
  CtrlBase* crumb = row_.Button(index);
  const DuiRect rect = GetDuiCtrlObject(crumb);
  // One button serves two purposes: its right kArrowZone pixels open the subfolder list, the rest
  // chooses the folder.
  if (!CAddrSegmentRow::CursorInRightZone(page_, rect, CAddrSegmentRow::kArrowZone)) {
    PostSelect(path[index]);
    return false;
  }
  if (openArrow_ == crumb) {
    CloseOpenList();
    return false;
  }
  std::vector<AddrListEntry> children = SubFolders(path[index]);
  if (children.empty()) {
    row_.ResetArrows();
    return false;
  }
  openArrow_ = crumb;
  row_.MarkOpen(crumb);
  tagAddrListParam request;
  request.id = path[index].id;
  const std::wstring next = index + 1 < path.size() ? path[index + 1].id : std::wstring();
  for (std::size_t k = 0; k < children.size() && k <= kMaxListIndex; ++k) {
    // The id must be compared before the next line moves the child away; the first match wins.
    if (request.boldIndex < 0 && !next.empty() && children[k].id == next) request.boldIndex = static_cast<int>(k);
    request.entries.push_back(std::make_unique<AddrListEntry>(std::move(children[k])));
  }
  ShowList(request, {rect.right - CAddrSegmentRow::kArrowZone - kListLeft, rect.bottom - kListUp});
  return true;
}

bool CAddrCrumbBar::OnRootArrowClick() {
  CtrlBase* arrow = row_.CategoryArrow();
  if (openArrow_ == arrow) {
    CloseOpenList();
    return false;
  }
  openArrow_ = arrow;
  row_.MarkOpen(arrow);
  tagAddrListParam request;
  for (const AddrChoicePair& root : roots_) {
    request.entries.push_back(std::make_unique<AddrListEntry>(AddrListEntry{root.first, root.second, {}, {}}));
  }
  // The index works as the bold row because the entries were added in the order of roots_; -1
  // leaves all of them plain.
  request.boldIndex = tab_;
  const DuiRect rect = GetDuiCtrlObject(arrow);
  ShowList(request, {rect.left - kListLeft, rect.bottom - kListUp});
  return true;
}

void CAddrCrumbBar::ShowList(tagAddrListParam& request, plat::POINT corner) {
  // The corner comes in page coordinates, but the request carries a screen position. A root arrow
  // with left 50 and bottom 30 gives (40, 27) before this conversion.
  plat::ui::ClientToScreen(page_, &corner);
  request.kind = listKind_;
  request.x = corner.x;
  request.y = corner.y;
  request.owner = page_;
  request.show = 1;
  if (dropList_) dropList_(request);
}

void CAddrCrumbBar::CloseOpenList() {
  row_.Uncheck(openArrow_);
  Hide();
  openArrow_ = nullptr;
}

void CAddrCrumbBar::HideDropList() {
  row_.ResetArrows();
  Hide();
}

void CAddrCrumbBar::Hide() {
  tagAddrListParam hide;
  hide.show = 0;
  if (dropList_) dropList_(hide);
}

void CAddrCrumbBar::OnDropListClosed() {
  if (openArrow_ == nullptr) return;
  // When the list closed on its own arrow, openArrow_ is kept, so that the click on that arrow
  // finds it open and closes it instead of dropping the list down again.
  if (!row_.ClosedOnArrow(page_, openArrow_)) openArrow_ = nullptr;
}
