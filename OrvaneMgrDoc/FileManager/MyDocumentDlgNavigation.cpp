/*
 * Moves the document window between folders, file categories, searches and share links, and
 * carries out the commands on those links. Window messages, the search timer and button clicks
 * lead to a new location_, which is passed on to the view, the address bar and, for a newly opened
 * page, the history. history_ and the address bar's own history have to change side by side,
 * because later removals are replayed by position. A search runs from OnEditChange through a timer
 * to RunSearch and enters the history no earlier than when the user moves on to another page.
 * searching_, categoryShown_ and categoryIndex_ describe the current page, and several methods
 * depend on the order in which they are reset.
 */
#include <cwctype>
#include <iterator>
#include <memory>

#include "Account/IPageOpener.h"
#include "AddressBar/AddrLocation.h"
#include "Cache/CacheLinkItem.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "ErrorTexts/ErrorBox.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/MyDocumentDlg.h"
#include "FileManager/NavLocation.h"
#include "Log/Log.h"
#include "Transport/Records/FailTexts.h"
#include "Untils/Clipboard.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"

// Named, so that the page's other files may keep names of their own in one build unit.
namespace docnav {

constexpr plat::LPARAM kEnterKey = 13;
// The number that ViewKind returns and SwitchPainter takes for the share-link list; IsOutLinkView
// relies on the two agreeing.
constexpr int kLinkPainter = 5;
// Inclusive limit: 50 selected links go on to the question, 51 get the notice instead.
constexpr std::size_t kMaxCancelLinks = 50;
constexpr plat::UINT kNoticeButtons = 1;
constexpr plat::UINT kNoticeIcon = 0x20;
constexpr plat::UINT kQuestionButtons = 2;
constexpr plat::UINT kQuestionIcon = 0x10;
constexpr plat::UINT kTypingDelayMs = 700;
// 刷新 could not reach the service: the list shows what the client had.
constexpr wchar_t kListingUnreachableText[] = L"无法连接服务器，文件列表未能刷新，请稍后再试";

// Side-bar radio buttons and the view's filter codes of categories 0 to 6.
constexpr DocCtrl kCategoryRadios[] = {DocCtrl::AllFileRadio, DocCtrl::PicRadio,   DocCtrl::VideoRadio,
                                       DocCtrl::MusicRadio,   DocCtrl::DocRadio,   DocCtrl::OtherRadio,
                                       DocCtrl::OutLinkRadio};
// Parallel to kCategoryRadios: index 2 checks VideoRadio and filters with 3. SwitchCategory tests
// an index against the radio array alone, so both arrays must keep the same length and order.
constexpr int kCategoryFilters[] = {-1, 1, 3, 2, 4, 0, 5};

void LogStep(const wchar_t* function, const std::wstring& location) {
  MGR_LOG(CLog::kInfo, function, L"Back to m_strPId=%s", location.c_str());
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

bool ShowsLinks(IFileView* view) { return view != nullptr && view->ViewKind() == kLinkPainter; }

// The returned pointers are borrowed from the items and must not outlive them. Null entries and
// items of another type are dropped by the cast, so the result can be shorter than the input;
// callers that need exactly one link compare both sizes.
std::vector<const CacheLinkItem*> Links(const std::vector<CacheItem*>& items) {
  std::vector<const CacheLinkItem*> links;
  for (const CacheItem* item : items) {
    if (const auto* link = dynamic_cast<const CacheLinkItem*>(item)) links.push_back(link);
  }
  return links;
}

}  // namespace docnav


// Returns true when the message was handled here. Cases without an assignment leave result as the
// caller set it, and an edit change from a control other than the search box is reported as
// unhandled.
bool CMyDocumentDlg::OnNavigationMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam,
                                         plat::LRESULT& result) {
  switch (message) {
    case plat::skin::WM_DUI_EDITCHANGE:
      if (wParam != reinterpret_cast<plat::WPARAM>(controls_[DocCtrl::SearchEdit])) return false;
      result = OnEditChange(wParam, lParam);
      return true;
    case WM_DOC_SEARCH_DONE:
      result = OnSearchDone();
      return true;
    case WM_DOC_VIEW_KEY:
      result = OnViewKey(wParam);
      return true;
    case WM_ADDR_NAVIGATE:
      OnAddrNavigate(wParam);
      return true;
    case WM_CACHE_FOLDER_GONE:
      OnFolderRemoved(lParam);
      return true;
    case WM_CACHE_LISTING_FAILED:
      OnListingFailed(static_cast<int>(wParam));
      return true;
    case WM_DOC_FOLDER_ID_CHANGED:
      OnFolderIdChanged(wParam, lParam);
      return true;
    case WM_DOC_OUTLINK_DELETED:
    case WM_DOC_OUTLINK_DELETED_TWICE:
      OnOutLinkDeleted(wParam, lParam);
      return true;
    default:
      return false;
  }
}

bool CMyDocumentDlg::OnNavigationTimer(plat::UINT_PTR id) {
  if (id != kDocSearchTimer) return false;
  // The timer is stopped before the search runs, so one pause in typing gives one search.
  KillOnce(id);
  RunSearch();
  return true;
}

// ---- history ----

void CMyDocumentDlg::PushHistory() {
  // location_ must already name the new page, because it is what gets pushed. Both histories are
  // extended here together; pushing to just one would shift the positions that CollapseHistory and
  // OnFolderRemoved replay on the address bar.
  addressBar_.CommitHistory();
  history_.Push(location_);
}

// With three entries and index 1 both arrows are enabled; with a single entry neither is. New
// folder and upload depend on searching_ and categoryShown_, so this has to run after those flags
// are final, or be followed by ResetItemButtons.
void CMyDocumentDlg::UpdateHistoryButtons() {
  const bool steps = history_.Size() >= 2;
  controls_.Enable(DocCtrl::BackAddr, steps && history_.Index() > 0);
  controls_.Enable(DocCtrl::ForwardAddr, steps && !history_.AtEnd());
  const bool plainFolder = !searching_ && !categoryShown_;
  controls_.Enable(DocCtrl::NewFolder, plainFolder);
  controls_.Enable(DocCtrl::UpLoad, plainFolder);
}

// RunSearch leaves the history alone, so the methods that leave a search call this first. Without
// insertAfter it overwrites location_ with the search title and pushes that, so callers must set
// their own target afterwards. With insertAfter the title goes into both histories and location_
// stays as it is. A search that is already the current entry is not added twice.
void CMyDocumentDlg::RecordSearch(bool insertAfter) {
  if (!searching_ || history_.Current() == searchTitle_) return;
  if (insertAfter) {
    history_.InsertAfterCurrent(searchTitle_);
    addressBar_.InsertHistory(searchTitle_);
  } else {
    location_ = searchTitle_;
    addressBar_.SetCurrentPath(searchTitle_);
    PushHistory();
  }
  UpdateHistoryButtons();
}

void CMyDocumentDlg::OnClicdeBackAddrBtn() {
  if (history_.Size() < 2 || history_.Index() == 0) return;
  RecordSearch(false);
  StepHistory(false);
}

void CMyDocumentDlg::OnClickedForwardAddrBtn() {
  if (history_.AtEnd()) return;
  RecordSearch(true);
  StepHistory(true);
}

// The target index is not checked here: the two button handlers make sure that a neighbour exists.
// The entry is read before either history moves, so an empty one leaves both where they were.
// Whatever is neither a search nor a category page is opened as a folder id.
void CMyDocumentDlg::StepHistory(bool forward) {
  const std::wstring entry = history_.At(history_.Index() + (forward ? 1 : -1));
  if (entry.empty()) return;
  if (!addrloc::IsSpecial(entry)) newFolderAllowed_ = true;
  forward ? history_.Forward() : history_.Back();
  forward ? addressBar_.GoForward() : addressBar_.GoBack();
  if (addrloc::IsSearchPage(entry)) {
    ShowSearchEntry(entry);
  } else if (addrloc::IsCategoryPage(entry)) {
    ShowCategoryEntry(entry);
  } else {
    ShowFolderEntry(entry);
  }
}

void CMyDocumentDlg::ShowSearchEntry(const std::wstring& entry) {
  location_ = entry;
  docnav::LogStep(L"CMyDocumentDlg::ShowSearchEntry", location_);
  SetSearchBoxText(navloc::SearchText(entry));
  // Replays the search through the normal typing path; kDocSearchNow shortens the timer to 1 ms
  // instead of 700.
  OnEditChange(reinterpret_cast<plat::WPARAM>(controls_[DocCtrl::SearchEdit]), kDocSearchNow);
}

void CMyDocumentDlg::ShowCategoryEntry(const std::wstring& entry) {
  location_ = entry;
  docnav::LogStep(L"CMyDocumentDlg::ShowCategoryEntry", location_);
  const std::wstring name = addrloc::CategoryName(entry);
  addressBar_.ShowLabel(name);
  SwitchCategory(navloc::CategoryIndexFromName(name));
}

void CMyDocumentDlg::ShowFolderEntry(const std::wstring& entry) {
  UpdateHistoryButtons();
  // Has to follow UpdateHistoryButtons, which may just have disabled new folder and upload because
  // searching_ or categoryShown_ still describe the page being left.
  ResetItemButtons();
  location_ = lastFolder_ = entry;
  ClearSearchBox();
  if (view_ != nullptr) {
    view_->ForgetSelection();
    view_->EnterFolder(entry);
  }
  LeaveCategory();
}

void CMyDocumentDlg::RemoveFromHistory(const std::vector<std::wstring>& ids) {
  history_.RemoveAll(ids);
  addressBar_.RemoveHistoryIds(ids);
  UpdateHistoryButtons();
}

void CMyDocumentDlg::CollapseHistory() {
  for (const NavHistory::Removal& removed : history_.Collapse()) {
    addressBar_.RemoveHistoryAt(removed.position, removed.entry, true);
  }
}

// Takes ownership of the string carried by the message and frees it on return. Even a null or
// empty id leads to GoHome; just the history clean-up is skipped.
void CMyDocumentDlg::OnFolderRemoved(plat::LPARAM record) {
  const std::unique_ptr<std::wstring> id(reinterpret_cast<std::wstring*>(record));
  if (id != nullptr && !id->empty()) {
    for (const NavHistory::Removal& removed : history_.RemoveEvery(*id)) {
      addressBar_.RemoveHistoryAt(removed.position, removed.entry, true);
    }
    CollapseHistory();
    UpdateHistoryButtons();
  }
  GoHome();
}

// An error is shown when the refreshed folder is still the page on screen; a failure that arrives
// after the user has moved elsewhere is dropped. refreshedFolder_ is cleared in either case, so
// one refresh reports at most one failure.
void CMyDocumentDlg::OnListingFailed(int code) {
  const bool asked = !refreshedFolder_.empty() && refreshedFolder_ == location_ && !searching_ && !categoryShown_;
  refreshedFolder_.clear();
  if (!asked) return;
  MGR_LOG(CLog::kError, L"CMyDocumentDlg::OnListingFailed", L"[Refresh] listing failed, Code:%d", code);
  ShowError(code, IsNoAnswer(code) ? docnav::kListingUnreachableText : std::wstring());
}

void CMyDocumentDlg::OnFolderIdChanged(plat::WPARAM oldId, plat::LPARAM newId) {
  // Both strings are adopted before either is tested, so the early return frees them both.
  const std::unique_ptr<std::wstring> before(reinterpret_cast<std::wstring*>(oldId));
  const std::unique_ptr<std::wstring> after(reinterpret_cast<std::wstring*>(newId));
  if (before == nullptr || after == nullptr || before->empty() || after->empty()) return;
  // ReplaceFolderId and Rename take the new id first and the old one second. location_ and
  // lastFolder_ have to follow, or the next return from a search would enter the folder under its
  // old id.
  addressBar_.ReplaceFolderId(*after, *before);
  history_.Rename(*after, *before);
  if (location_ == *before) location_ = *after;
  if (lastFolder_ == *before) lastFolder_ = *after;
}

// ---- folders ----

void CMyDocumentDlg::OpenFolder(const std::wstring& id, const std::wstring& name) {
  // Must come before the comparison with location_, since recording a search replaces location_
  // with the search title.
  RecordSearch(false);
  if (IsOutLinkView()) SetViewMode(0);
  LeaveCategory();
  if (id != location_) location_ = lastFolder_ = id;
  EnterNewFolder(id, name);
}

void CMyDocumentDlg::EnterNewFolder(const std::wstring& id, const std::wstring& name) {
  if (view_ != nullptr) view_->EnterFolder(id);
  addressBar_.SetCurrentPath(location_);
  if (view_ != nullptr) view_->SetFolderName(name);
  PushHistory();
  UpdateHistoryButtons();
  // Comes last because it resets searching_ through OnEditChange and enables new folder and upload
  // again, which UpdateHistoryButtons has just disabled if a search was being left.
  ClearSearchBox();
}

// Leaves categoryIndex_ untouched. After Pictures (index 1) and then a folder, the index is still
// 1 but categoryShown_ is false, which is why SwitchCategory tests both before it treats a
// category as already open.
void CMyDocumentDlg::LeaveCategory() {
  if (view_ != nullptr) view_->AcceptFileDrops(true);
  categoryShown_ = false;
  CheckCategoryRadio(DocCtrl::AllFileRadio);
}

void CMyDocumentDlg::GoHome() {
  categoryIndex_ = 0;
  RecordSearch(false);
  LeaveCategory();
  ClearSearchBox();
  const bool outLinks = IsOutLinkView();
  // Already at the root in the file view, so no second history entry is made. Leaving a search
  // gets past this test, because location_ then holds the search title.
  if (location_ == MY_FILE_ID && !outLinks) return;
  newFolderAllowed_ = true;
  lastFolder_ = location_ = MY_FILE_ID;
  if (view_ != nullptr) {
    view_->ForgetSelection();
    view_->EnterFolder(MY_FILE_ID);
  }
  // Read before the next line overwrites the path. When the links were shown while the bar already
  // stood at the root, the bar is just refreshed and no duplicate root entry is pushed.
  const bool barAtRoot = addressBar_.GetCurrentPath().starts_with(MY_FILE_ID);
  addressBar_.SetCurrentPath(MY_FILE_ID);
  if (outLinks && barAtRoot) {
    addressBar_.Refresh();
  } else {
    PushHistory();
    UpdateHistoryButtons();
  }
  if (view_ != nullptr) view_->ResetLocationSort();
}

// Three outcomes are possible: the item is selected in the folder already shown, its folder is
// opened, or a notice says that the path is invalid. Folder ids are compared without regard to
// case, and the share-link list never counts as the same folder even if location_ matches.
void CMyDocumentDlg::LocateItem(const std::wstring& itemId, const std::wstring& folderId) {
  HostCode(kHostShowDocPage, 0, 0);
  if (parts_.boxes != nullptr && parts_.boxes->ErrorBoxShown()) return;
  const bool sameFolder = docnav::EqualNoCase(location_, folderId) && !IsOutLinkView();
  if (sameFolder && itemId.empty()) {
    if (view_ != nullptr) view_->RememberSelection(std::wstring());
    return;
  }
  if (sameFolder && view_ != nullptr && view_->SelectAndReveal(itemId)) {
    HostCode(kHostItemLocated, 0, 0);
    plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
    return;
  }
  // Stored before the folder is opened. OpenFolder does not call ForgetSelection, unlike GoHome
  // and ShowFolderEntry, so the remembered item survives the change of folder.
  if (view_ != nullptr) view_->RememberSelection(itemId);
  if (LiesUnderRoot(folderId)) {
    OpenFolder(folderId, std::wstring());
  } else {
    AskUser(L"无效的文件路径（文件夹被删除或移走）", docnav::kNoticeButtons, docnav::kNoticeIcon);
  }
}

// Catalogue ids below the root hold only their own 20 digits, so a folder deeper than the
// root's children is placed by the cache: its path of ids has to begin at the root.
bool CMyDocumentDlg::LiesUnderRoot(const std::wstring& folderId) const {
  if (folderId.find(MY_FILE_ID) != std::wstring::npos) return true;
  if (parts_.catalog == nullptr || folderId.empty()) return false;
  const std::vector<IAddrCatalog::Pair> path = parts_.catalog->PathItems(folderId);
  return !path.empty() && path.front().first.find(MY_FILE_ID) != std::wstring::npos;
}

void CMyDocumentDlg::OpenSelectedLocation() {
  if (view_ == nullptr) return;
  const std::vector<CacheItem*> items = view_->SelectedItems();
  if (items.empty()) return;
  // With several items selected, the first one decides which folder is opened.
  LocateItem(items.front()->Id, items.front()->ParentId);
}

void CMyDocumentDlg::OnAddrNavigate(plat::WPARAM record) {
  // The record is owned from here on and freed on every return path; id below is a reference into
  // it.
  const std::unique_ptr<AddrChoicePair> choice = plat::AdoptRecord<AddrChoicePair>(record);
  plat::ui::SetFocus(GetSafeHwnd());
  if (choice == nullptr || choice->first.starts_with(L"VID_")) return;
  const std::wstring& id = choice->first;
  if (id == location_ || (location_ == MY_FILE_ID && id.find(location_) != std::wstring::npos)) {
    PushHistory();
    return;
  }
  if (const int category = navloc::CategoryIndexFromName(id); category != 0) {
    // EnterCategory must run first: it compares with the category still on screen and writes the
    // location and history entry. Were SwitchCategory called before it, the index would already
    // match and nothing would be recorded.
    if (EnterCategory(choice->second, category)) SwitchCategory(category);
    return;
  }
  if (id != MY_FILE_ID) {
    RecordSearch(false);
    location_ = lastFolder_ = id;
    if (view_ != nullptr) view_->ForgetSelection();
    EnterNewFolder(id, choice->second);
    return;
  }
  if (categoryIndex_ != 0 || !categoryShown_) SwitchCategory(0);
}

// Returns 0 for the share-link list and 1 for the file view. During a rename the key is answered
// without any action. Backspace does not step back while a search is shown, but the left arrow
// does.
plat::LRESULT CMyDocumentDlg::OnViewKey(plat::WPARAM key) {
  if (IsOutLinkView()) {
    if (key == plat::ui::VK_F5 && !IsAnyMenuShowing({DocMenu::OutLink})) SetViewMode(1);
    UpdateOutLinkButtons();
    return 0;
  }
  if (view_ != nullptr && view_->IsRenaming()) return 1;
  switch (key) {
    case plat::ui::VK_BACK:
      if (!searching_) OnClicdeBackAddrBtn();
      break;
    case plat::ui::VK_LEFT:
      OnClicdeBackAddrBtn();
      break;
    case plat::ui::VK_RIGHT:
      OnClickedForwardAddrBtn();
      break;
    case plat::ui::VK_UP:
      if (!searching_ && !categoryShown_) ClearSearchBox();
      break;
    case plat::ui::VK_F5:
      if (parts_.cache != nullptr && !IsAnyMenuShowing({DocMenu::OneNoOpen, DocMenu::OneOpen, DocMenu::Multi,
                                                         DocMenu::Blank, DocMenu::Task, DocMenu::More})) {
        parts_.cache->RefreshCurrent();
      }
      break;
    default:
      break;
  }
  return 1;
}

// ---- search ----

std::wstring CMyDocumentDlg::SearchBoxText() const {
  plat::skin::CtrlBase* box = controls_[DocCtrl::SearchEdit];
  if (box == nullptr) return {};
  // The edit text is read from the element currently selected in the control, so the selection has
  // to come first.
  box->ctrl->SelectElement(box->id);
  return box->ctrl->GetEditText();
}

void CMyDocumentDlg::SetSearchBoxText(const std::wstring& text) const {
  plat::skin::CtrlBase* box = controls_[DocCtrl::SearchEdit];
  if (box == nullptr) return;
  box->ctrl->SelectElement(box->id);
  box->ctrl->SetEditText(text);
}

void CMyDocumentDlg::ClearSearchBox() {
  // Disabled before OnEditChange sees the empty box, which takes an enabled button as the sign
  // that a search must be undone. Callers of this method choose the next page themselves, so
  // ReturnFromSearch must not run.
  controls_.Enable(DocCtrl::Search, false);
  SetSearchBoxText(std::wstring());
  OnEditChange(reinterpret_cast<plat::WPARAM>(controls_[DocCtrl::SearchEdit]), 0);
}

// Unlike ClearSearchBox, this leaves the Search button enabled, so OnEditChange goes on to
// ReturnFromSearch and brings back the page from before the search.
void CMyDocumentDlg::OnSearchBtn() {
  SetSearchBoxText(std::wstring());
  OnEditChange(reinterpret_cast<plat::WPARAM>(controls_[DocCtrl::SearchEdit]), 0);
}

void CMyDocumentDlg::ResetItemButtons() {
  for (DocCtrl off : {DocCtrl::ShareLink, DocCtrl::ShareFile, DocCtrl::DownLoad, DocCtrl::More}) {
    controls_.Enable(off, false);
  }
  controls_.Enable(DocCtrl::NewFolder, true);
  controls_.Enable(DocCtrl::UpLoad, true);
}

plat::LRESULT CMyDocumentDlg::OnEditChange(plat::WPARAM control, plat::LPARAM key) {
  plat::skin::CtrlBase* box = controls_[DocCtrl::SearchEdit];
  if (box == nullptr || control != reinterpret_cast<plat::WPARAM>(box)) return 0;
  // Each edit restarts the wait. With "a" typed at 0 ms and "b" at 200 ms, the first timer is
  // dropped and the search for "ab" is due at about 900 ms; Enter cuts the wait to 1 ms.
  KillOnce(kDocSearchTimer);
  if (!SearchBoxText().empty()) {
    if (!controls_.IsEnabled(DocCtrl::Search)) controls_.Enable(DocCtrl::Search, true);
    controls_.Enable(DocCtrl::NewFolder, false);
    controls_.Enable(DocCtrl::UpLoad, false);
    const bool now = key == docnav::kEnterKey || key == kDocSearchNow;
    timers_.Set(GetSafeHwnd(), kDocSearchTimer, now ? 1 : docnav::kTypingDelayMs);
    return 0;
  }
  if (view_ != nullptr) view_->AcceptFileDrops(true);
  // Must be false before ReturnFromSearch, which may step back in the history: RecordSearch would
  // otherwise add the search that has just been emptied.
  searching_ = false;
  ResetItemButtons();
  if (controls_.IsEnabled(DocCtrl::Search)) {
    ReturnFromSearch();
    // A step back onto an earlier search fills the box again and keeps the button.
    if (SearchBoxText().empty()) controls_.Enable(DocCtrl::Search, false);
  }
  if (view_ != nullptr) view_->ResetLocationSort();
  return 0;
}

// The running search is normally not in the history yet, so the current entry is the page it was
// started from. If that entry is itself a search page, the window steps back past it.
void CMyDocumentDlg::ReturnFromSearch() {
  const std::wstring entry = history_.Current();
  if (addrloc::IsSearchPage(entry)) {
    OnClicdeBackAddrBtn();
  } else if (addrloc::IsCategoryPage(entry)) {
    location_ = entry;
    docnav::LogStep(L"CMyDocumentDlg::ReturnFromSearch", location_);
    const std::wstring name = addrloc::CategoryName(entry);
    addressBar_.SetCurrentPath(entry);
    addressBar_.ShowLabel(name);
    // RunSearch has set categoryShown_ to false, so the same category index gets past the early
    // return and is loaded again.
    SwitchCategory(navloc::CategoryIndexFromName(name));
  } else {
    // location_ still holds the search title after a search, so the folder comes from lastFolder_.
    location_ = lastFolder_;
    if (view_ != nullptr) view_->EnterFolder(location_);
    addressBar_.SetCurrentPath(location_);
    addressBar_.Refresh();
  }
}

void CMyDocumentDlg::RunSearch() {
  if (parts_.host != nullptr) parts_.host->SetDataPoint(L"30300215", L"");
  // The text is read when the timer fires, not when it was set, so the latest input counts. An
  // empty box leaves the page unchanged.
  const std::wstring text = SearchBoxText();
  if (text.empty()) return;
  if (view_ != nullptr) view_->AcceptFileDrops(false);
  searching_ = true;
  categoryShown_ = false;
  // Overwritten by each run without touching the history, so a search refined from "ab" to "abc"
  // is recorded once, under its last title.
  searchTitle_ = navloc::SearchTitle(text);
  addressBar_.ClearSpecialItems();
  addressBar_.ShowLabel(searchTitle_);
  location_ = searchTitle_;
  if (view_ != nullptr) view_->EnterSearch(text);
}

plat::LRESULT CMyDocumentDlg::OnSearchDone() {
  if (view_ == nullptr || !view_->IsDataReady()) return 0;
  // Results that arrive after the search was left must not fill the address bar.
  if (!searching_) return 1;
  categoryShown_ = false;
  addressBar_.ClearSpecialItems();
  for (int i = 0; i < view_->ItemCount(); ++i) {
    const CacheItem* item = view_->ItemAt(i);
    if (item != nullptr && item->IsFile == kCacheItemFolder) addressBar_.AddSpecialItem(item->Id, item->Name);
  }
  return 0;
}

// ---- categories and modes ----

void CMyDocumentDlg::CheckCategoryRadio(DocCtrl radio) {
  for (DocCtrl each : docnav::kCategoryRadios) controls_.Check(each, each == radio);
}

bool CMyDocumentDlg::EnterCategory(const std::wstring& name, int index) {
  if (categoryIndex_ == index && categoryShown_) return false;
  RecordSearch(false);
  location_ = navloc::CategoryLocation(name);
  addressBar_.SetCurrentPath(location_);
  PushHistory();
  addressBar_.ShowLabel(name);
  UpdateHistoryButtons();
  return true;
}

void CMyDocumentDlg::SwitchCategory(int index) {
  if (index == categoryIndex_ && categoryShown_) return;
  if (index < 0 || index >= static_cast<int>(std::size(docnav::kCategoryRadios))) return;
  categoryIndex_ = index;
  if (view_ != nullptr) view_->ForgetSelection();
  if (index == 0) {
    if (view_ != nullptr) view_->SetCategoryMode(false);
    // Must precede SetViewMode(0). GoHome asks whether the links are still on screen; with the
    // painter already switched and location_ at the root it would return early and never enter the
    // root folder.
    GoHome();
    SetViewMode(0);
    if (view_ != nullptr) view_->ResetLocationSort();
    return;
  }
  CheckCategoryRadio(docnav::kCategoryRadios[index]);
  const bool links = index == 6;
  if (!links) {
    if (view_ != nullptr) view_->EnterCategory(docnav::kCategoryFilters[index]);
    SetViewMode(0);
    if (searching_) ClearSearchBox();
  } else {
    SetViewMode(1);
    if (view_ != nullptr) view_->EnterCategory(docnav::kCategoryFilters[index]);
  }
  categoryShown_ = true;
  // Comes after SetViewMode(0) and ClearSearchBox, both of which turn file drops back on.
  // UpdateHistoryButtons likewise needs categoryShown_ set to disable new folder and upload.
  if (view_ != nullptr) view_->AcceptFileDrops(false);
  UpdateHistoryButtons();
}

void CMyDocumentDlg::SetViewMode(int mode) {
  const bool links = mode == 1;
  viewMode_ = links ? 1 : 0;
  controls_.Show(DocCtrl::ToolForm, !links);
  controls_.Show(DocCtrl::AddressForm, !links);
  controls_.Show(DocCtrl::OutLinkToolForm, links);
  controls_.Show(DocCtrl::OutLinkAddressForm, links);
  if (view_ != nullptr) {
    // viewStyle_ holds the file view's own painter, so leaving the links restores the style used
    // before.
    view_->SwitchPainter(links ? docnav::kLinkPainter : viewStyle_);
    // The view keeps a sort for the files and one for the links; the painter picks it.
    view_->SetSort(view_->GetSort());
    if (links) view_->Repaint();
  }
  if (links) plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
  if (view_ != nullptr) view_->AcceptFileDrops(!links);
}

bool CMyDocumentDlg::IsOutLinkView() const {
  // The painter decides while a view exists; viewMode_ is the fallback without one.
  return view_ != nullptr ? view_->ViewKind() == docnav::kLinkPainter : viewMode_ == 1;
}

bool CMyDocumentDlg::IsAnyMenuShowing(const std::vector<DocMenu>& menus) const {
  for (DocMenu which : menus) {
    plat::skin::ISkinObjResBase* menu = menus_[which];
    if (menu != nullptr && menu->AsMenu() != nullptr && menu->AsMenu()->IsShowing() != plat::skin::DUI_FALSE) {
      return true;
    }
  }
  return false;
}

// ---- share links ----

void CMyDocumentDlg::UpdateOutLinkButtons() {
  if (!docnav::ShowsLinks(view_.get())) return;
  const std::size_t count = view_->SelectedItems().size();
  controls_.Enable(DocCtrl::CheckShareLink, count == 1);
  controls_.Enable(DocCtrl::CancelShareLink, count >= 1);
  if (count >= 1) controls_.Enable(DocCtrl::CopyShareLink, true);
}

void CMyDocumentDlg::CheckShareLink() {
  if (!docnav::ShowsLinks(view_.get())) return;
  if (parts_.host != nullptr) parts_.host->SetDataPoint(L"Mgr.OutlinkSide.CheckOutlink", L"");
  const std::vector<CacheItem*> items = view_->SelectedItems();
  const std::vector<const CacheLinkItem*> links = docnav::Links(items);
  // Both counts are needed: the item count rules out a multiple selection, the link count an item
  // that is not a link.
  if (items.size() != 1 || links.size() != 1) return;
  if (parts_.dialogs != nullptr) parts_.dialogs->ShowShareLink(GetSafeHwnd(), *links.front());
  plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
  plat::ui::SetFocus(GetSafeHwnd());
}

void CMyDocumentDlg::CancelShareLinks() {
  if (!docnav::ShowsLinks(view_.get())) return;
  if (parts_.host != nullptr) parts_.host->SetDataPoint(L"Mgr.OutlinkSide.Cancel", L"");
  const std::vector<const CacheLinkItem*> links = docnav::Links(view_->SelectedItems());
  if (links.empty()) return;
  if (links.size() > docnav::kMaxCancelLinks) {
    AskUser(L"批量取消分享一次最多只能操作50条哦!", docnav::kNoticeButtons, docnav::kNoticeIcon);
    return;
  }
  const wchar_t* question = links.size() == 1
                                ? L"取消分享后，好友将无法再访问此文件(夹)。\r\n确认要取消分享吗？"
                                : L"取消分享后，好友将无法再访问这些文件(夹)\r\n确认要取消分享吗？";
  // An answer of 1 means go ahead; anything else leaves the links as they are.
  if (AskUser(question, docnav::kQuestionButtons, docnav::kQuestionIcon) != 1 || parts_.cache == nullptr) return;
  std::vector<std::wstring> ids;
  // The request gets copies of the ids rather than the item pointers. Its outcome comes back as
  // WM_DOC_OUTLINK_DELETED and ends in OnOutLinkDeleted.
  for (const CacheLinkItem* link : links) ids.push_back(link->Id);
  parts_.cache->DeleteOutLinks(ids, GetSafeHwnd(), WM_DOC_OUTLINK_DELETED);
}

void CMyDocumentDlg::OnOutLinkDeleted(plat::WPARAM code, plat::LPARAM record) {
  // Owns the request and frees it on return. Code 0 reloads the list; another code shows an error
  // and leaves the list as it is.
  const std::unique_ptr<OutLinkRequest> request(reinterpret_cast<OutLinkRequest*>(record));
  if (code != 0) {
    ShowError(static_cast<int>(code), std::wstring());
  } else if (parts_.cache != nullptr) {
    parts_.cache->RefreshCurrent();
  }
  plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
  UpdateOutLinkButtons();
}

void CMyDocumentDlg::CopyShareLinks() {
  if (!docnav::ShowsLinks(view_.get())) return;
  if (parts_.host != nullptr) parts_.host->SetDataPoint(L"Mgr.OutlinkSide.Copy", L"");
  const std::vector<const CacheLinkItem*> links = docnav::Links(view_->SelectedItems());
  if (links.empty()) return;
  std::wstring text;
  for (const CacheLinkItem* link : links) {
    // Writes one line per link: the address, two spaces, then the labelled password if there is
    // one. A link without a password still ends in the two spaces and a line break.
    text += link->Address + L"  ";
    if (!link->Password.empty()) text += L"提取密码：" + link->Password;
    text += L"\r\n";
  }
  // A non-zero result means the clipboard was not filled, so the copied notice and its 3-second
  // timer are skipped.
  if (Untils::SetClipboardText(text) != 0) return;
  view_->ShowLinkCopied(true);
  timers_.Set(GetSafeHwnd(), kLinkCopiedTimer, 3000);
}

void CMyDocumentDlg::OnOutLinkViewDBLButtonUp() {
  if (!docnav::ShowsLinks(view_.get())) return;
  const std::vector<CacheItem*> items = view_->SelectedItems();
  const std::vector<const CacheLinkItem*> links = docnav::Links(items);
  if (items.size() != 1 || links.size() != 1 || links.front()->Address.empty()) return;
  const std::wstring& address = links.front()->Address;
  // The address comes from a cached link item, so it must pass IsWebAddress before the host is
  // asked to open it. A refusal is logged without the address itself.
  if (!IsWebAddress(address)) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::OnOutLinkViewDBLButtonUp", L"[DocDlg] link address refused");
    return;
  }
  if (parts_.host != nullptr) parts_.host->OpenWebAddress(address);
}
