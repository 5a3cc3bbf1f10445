/*
 * Keeps the current location, its history and the row of segment buttons in step, and turns clicks
 * on the row into a posted navigation or a drop-list request. A new location goes through
 * SetCurrentPath and CommitHistory; Refresh then rebuilds the row from the remembered folders or,
 * failing these, from the catalogue. openArrow_ holds the button whose list is open, so that a
 * second click on it closes the list instead of opening it again.
 */
#include "AddressBar/CDocAddrMgr.h"

#include <memory>

#include "AddressBar/AddrListDlg.h"
#include "AddressBar/AddrLocation.h"
#include "StaticTable/StaticTable.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

constexpr const wchar_t* kRootName = L"我的文件";
// The category list: (id, name) in order; a category page's name picks its bold entry.
const CDocAddrMgr::Pair kCategories[] = {
    {MY_FILE_ID, L"全部文件"}, {L"图片", L"图片"}, {L"视频", L"视频"},
    {L"文档", L"文档"},        {L"音乐", L"音乐"}, {L"其他", L"其他"},
};
constexpr int kListCornerRight = 23;  // a segment's list opens this far left of its right edge
constexpr int kListCornerLeft = 10;   // the category list, this far left of the arrow
constexpr int kListCornerUp = 3;      // both, this far above the bottom edge

void ShowInDropListWindow(tagAddrListParam& request) {
  if (CAddrListDlg* dlg = CAddrListDlg::GetInstance()) dlg->ShowList(request);
}

// Appends (id, name, parent) rows up to the list's limit; the index of boldId among them.
int AppendEntries(tagAddrListParam& request, const std::vector<CDocAddrMgr::Pair>& pairs, const std::wstring& parent,
                  const std::wstring& boldId) {
  int bold = -1;
  // The limit is an index, so k runs from 0 to 5000 and a list holds up to 5001 entries. A boldId
  // beyond that, or an empty one, leaves the result at -1.
  for (std::size_t k = 0; k < pairs.size() && k <= CDocAddrMgr::kMaxListIndex; ++k) {
    if (bold < 0 && !boldId.empty() && pairs[k].first == boldId) bold = static_cast<int>(k);
    request.entries.push_back(
        std::make_unique<AddrListEntry>(AddrListEntry{pairs[k].first, pairs[k].second, parent, {}}));
  }
  return bold;
}

}  // namespace

CDocAddrMgr::CDocAddrMgr(IAddrCatalog* catalog) : catalog_(catalog), dropList_(ShowInDropListWindow) {}

void CDocAddrMgr::BindControls(Skin* skin, ISkinObjResBase* form) {
  form_ = form;
  row_.Bind(skin, form);
}

void CDocAddrMgr::Init(plat::HWND owner, const std::wstring& location) {
  owner_ = owner;
  SetCurrentPath(location);
  CommitHistory();
}

void CDocAddrMgr::SetCurrentPath(const std::wstring& location) {
  if (current_ != location) current_ = location;
}

// SetCurrentPath only stores the location; this call is what records it in the history and redraws
// the row.
void CDocAddrMgr::CommitHistory() {
  history_.Commit(current_);
  Refresh();
}

void CDocAddrMgr::GoBack() {
  if (!history_.Back()) return;
  // The location is taken from the history and not committed again, so stepping back adds no entry
  // and the way forward remains.
  current_ = history_.Current();
  Refresh();
}

void CDocAddrMgr::GoForward() {
  if (!history_.Forward()) return;
  current_ = history_.Current();
  Refresh();
}

// Does not redraw: the row shows the earlier location until the next Refresh.
void CDocAddrMgr::InsertHistory(const std::wstring& location) {
  current_ = location;
  history_.Insert(location);
}

bool CDocAddrMgr::RemoveHistoryAt(int position, const std::wstring& location, bool stepBack) {
  return history_.RemoveAt(position, location, stepBack);
}

bool CDocAddrMgr::RemoveHistoryIds(const std::vector<std::wstring>& locations) { return history_.RemoveAll(locations); }

void CDocAddrMgr::RememberFolder(const std::wstring& id, const std::wstring& parentId, const std::wstring& name) {
  folders_.Remember(id, parentId, name);
}

void CDocAddrMgr::CollectSubFolders(const std::wstring& folderId, std::vector<std::wstring>& out) const {
  folders_.CollectSubFolders(folderId, out);
}

int CDocAddrMgr::ReplaceFolderId(const std::wstring& newId, const std::wstring& oldId) {
  folders_.Rename(newId, oldId);
  history_.Rename(newId, oldId);
  return history_.Size();
}

bool CDocAddrMgr::LoadSegments() {
  // The remembered folders are asked first because the catalogue call may block the UI thread. An
  // empty result from both makes the function return false.
  if (auto path = folders_.PathTo(current_, MY_FILE_ID, kRootName)) {
    segments_ = std::move(*path);
  } else {
    segments_.clear();
    if (catalog_ != nullptr) segments_ = catalog_->PathItems(current_);
  }
  return !segments_.empty();
}

void CDocAddrMgr::Refresh() {
  segments_.clear();
  label_ = false;
  // The special items and the label last for one display of the bar only. Items for a special
  // page's list must therefore be added after the refresh; those added before it are lost.
  special_.clear();
  if (addrloc::IsSpecial(current_)) {
    row_.ResetArrows();
    ShowSingle(addrloc::SpecialText(current_));
    return;
  }
  // Without a path the buttons stay as they were, but segments_ is already empty, so
  // OnSegmentClick ignores clicks on them.
  if (!LoadSegments()) return;
  row_.ResetArrows();
  row_.Clear();
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    // Existing buttons are reused by index and only the missing ones are added: when Count() is 3,
    // a path of five segments fills buttons 0 to 2 and adds two.
    if (i < row_.Count()) {
      row_.ShowButton(i, segments_[i].second, 2);
    } else {
      row_.AddButton(segments_[i].second);
    }
  }
  row_.PlaceVisibleButtons();
}

void CDocAddrMgr::ShowSingle(const std::wstring& text) {
  row_.Clear();
  if (row_.Count() > 0) row_.ShowButton(0, text, 0);
}

void CDocAddrMgr::ShowLabel(const std::wstring& text) {
  // While label_ is set, a click on the text lists the special items, even if segments_ still
  // holds a folder path. The next Refresh ends this state.
  label_ = true;
  row_.ResetArrows();
  ShowSingle(text);
}

void CDocAddrMgr::AddSpecialItem(const std::wstring& id, const std::wstring& name) { special_.emplace_back(id, name); }

CDocAddrMgr::Pair CDocAddrMgr::GetLastSegment() const { return segments_.empty() ? Pair{} : segments_.back(); }

bool CDocAddrMgr::OnCtrlClick(CtrlBase* control) {
  if (control == nullptr) return false;
  const int index = row_.IndexOf(control);
  if (index >= 0) return OnSegmentClick(index);
  if (control == row_.CategoryArrow()) return OnCategoryClick();
  // The folder icon leads to the first segment, the root of the path; with no segments the click
  // is left to the window.
  if (control == row_.FolderIcon() && !segments_.empty()) {
    PostNavigate(segments_.front());
    return true;
  }
  return false;
}

bool CDocAddrMgr::OnSegmentClick(int index) {
  const auto i = static_cast<std::size_t>(index);
  const bool special = addrloc::IsSpecial(current_);
  const bool listsSpecial = special || label_;
  // A special page or a label shows its text on a button that may have no segment behind it. Only
  // then may the index lie outside segments_.
  if (i >= segments_.size() && !listsSpecial) return false;
  CtrlBase* button = row_.Button(i);
  const DuiRect rect = GetDuiCtrlObject(button);
  // On a folder segment only the arrow zone opens the list and the rest of the button navigates.
  // On a special page or a label the whole button opens the list.
  if (!listsSpecial && !CAddrSegmentRow::CursorInRightZone(owner_, rect, CAddrSegmentRow::kArrowZone)) {
    PostNavigate(segments_[i]);
    return false;
  }
  if (openArrow_ == button) {
    CloseOpenList();
    return false;
  }
  openArrow_ = button;
  row_.MarkOpen(button);

  tagAddrListParam request;
  // The bold entry is the child through which the path continues: for root, A, B the root's list
  // marks A and A's list marks B. The last segment has no next one, so its list marks nothing.
  const std::wstring next = i + 1 < segments_.size() ? segments_[i + 1].first : std::wstring();
  if (listsSpecial) {
    request.boldIndex = AppendEntries(request, special_, {}, next);
  } else {
    const std::vector<Pair> children =
        catalog_ != nullptr ? catalog_->ChildFolders(segments_[i].first) : std::vector<Pair>{};
    request.boldIndex = AppendEntries(request, children, segments_[i].first, next);
  }
  // The button was already marked as open above. Both marks must be undone when there is nothing
  // to list, or the next click would be taken for a closing one.
  if (request.entries.empty()) {
    row_.ResetArrows();
    openArrow_ = nullptr;
    return false;
  }
  if (!special && i < segments_.size()) request.id = segments_[i].first;
  ShowRequest(request, {rect.right - kListCornerRight, rect.bottom - kListCornerUp});
  return true;
}

bool CDocAddrMgr::OnCategoryClick() {
  CtrlBase* arrow = row_.CategoryArrow();
  if (openArrow_ == arrow) {
    CloseOpenList();
    return false;
  }
  openArrow_ = arrow;
  row_.MarkOpen(arrow);
  tagAddrListParam request;
  AppendEntries(request, std::vector<Pair>(std::begin(kCategories), std::end(kCategories)), {}, {});
  // The bold entry is found by name from the current location, which is why AppendEntries got no
  // id to look for.
  request.boldIndex = BoldCategory();
  request.category = 1;
  const DuiRect rect = GetDuiCtrlObject(arrow);
  ShowRequest(request, {rect.left - kListCornerLeft, rect.bottom - kListCornerUp});
  return true;
}

// A category page marks its category, also under the label the window shows for it.
int CDocAddrMgr::BoldCategory() const {
  const std::wstring name = addrloc::CategoryName(current_);
  // Entry 0 is left out of the search because it is the fallback for a folder location. "*图片*"
  // gives 1, while a search page, or a label without a matching category name, gives -1.
  for (int k = 1; k < static_cast<int>(std::size(kCategories)); ++k) {
    if (!name.empty() && kCategories[k].second == name) return k;
  }
  return addrloc::IsSearchPage(current_) || label_ ? -1 : 0;
}

void CDocAddrMgr::ShowRequest(tagAddrListParam& request, plat::POINT corner) {
  // The corner comes in the owner's client coordinates, but the list is a popup of its own and is
  // placed on the screen.
  plat::ui::ClientToScreen(owner_, &corner);
  request.kind = 0;
  request.x = corner.x;
  request.y = corner.y;
  request.owner = owner_;
  request.show = 1;
  dropList_(request);
}

void CDocAddrMgr::CloseOpenList() {
  row_.Uncheck(openArrow_);
  HideDropList();
  // Cleared last, because Uncheck needs the button, and so that it ends as null even if hiding the
  // list leads to OnDropListClosed and that keeps the arrow.
  openArrow_ = nullptr;
}

void CDocAddrMgr::HideDropList() {
  tagAddrListParam hide;
  hide.show = 0;
  dropList_(hide);
}

void CDocAddrMgr::OnSize() {
  // Before BindControls there is no form to measure. Later the row is rebuilt only when
  // UpdateAvailableWidth returns true.
  if (form_ != nullptr && row_.UpdateAvailableWidth()) Refresh();
}

void CDocAddrMgr::OnDropListClosed() {
  if (openArrow_ == nullptr) return;
  // If the list closed on its own arrow, the arrow is kept, so the click that follows finds it in
  // openArrow_ and does not reopen the list. Otherwise it is forgotten and the next click opens a
  // list.
  if (!row_.ClosedOnArrow(owner_, openArrow_)) openArrow_ = nullptr;
}

void CDocAddrMgr::PostNavigate(const Pair& target) const {
  // The pair is copied to the heap because the message is handled later, when segments_, which
  // target refers to, may have been rebuilt.
  plat::PostOwnedMessage(owner_, WM_ADDR_NAVIGATE, std::make_unique<AddrChoicePair>(target));
}
