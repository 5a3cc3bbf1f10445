/*
 * Turns skin clicks, menu ids and the view's command records into calls of the page's operations,
 * and keeps the tool bar, item count, details area and popup menus in step with the selection.
 * OnCommandMessage() is the way in: clicks and menu ids are looked up in static tables of member
 * functions, view commands run through a switch chosen by the list shown. A view command that
 * answers true posts WM_DOC_INFO_REFRESH, which comes back through the same entry and rebuilds
 * count, details and buttons from the selection. Menus are built from facts gathered just before
 * they open, and the view is told when one is up.
 */
#include <algorithm>
#include <memory>

#include "Cache/CacheLinkItem.h"
#include "FileManager/DocCommandRules.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/MyDocumentDlg.h"
#include "FileManager/PhoneFolders.h"
#include "FileManager/SideBarLayout.h"
#include "FileManager/ToolbarState.h"
#include "Log/Log.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/ModuleRecords.h"
#include "Untils/Clipboard.h"
#include "mfcctrl/Painter/TransferStateText.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "mfcctrl/View/ItemTexts.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Image.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

// Named apart: the page's files build as one unit.
namespace doccmd {
namespace {

// One number serves three uses that must agree: what ViewKind() answers, what SwitchPainter() is
// given and what SetViewStyleButton() compares. The page's viewStyle_ also starts at 3.
constexpr int kIconGridKind = 3;
constexpr int kSortMenuShift = 117;  // the sort menu opens this far left of its button
// Windows virtual-key codes, not characters: 113 is F2 here, although as a character it would be a
// small q.
constexpr plat::LPARAM kEnterKey = 13;
constexpr plat::LPARAM kF2Key = 113;
// The controls ShowDetails() shows and hides as one group. ChooseCount is left out because the
// count stays visible whatever is selected.
constexpr DocCtrl kDetailControls[] = {DocCtrl::FileName, DocCtrl::FileFormat, DocCtrl::FileSize,
                                       DocCtrl::FileChangeTime, DocCtrl::PreviewLogo};

// An item flagged kCacheItemLinkOther passes both this test and IsLink(), so it is worded as a
// folder and still read as a link record. kCacheItemLink passes only IsLink() and is worded as a
// file.
bool IsFolderLike(const CacheItem& item) { return item.IsFile == kCacheItemFolder || item.IsFile == kCacheItemLinkOther; }
bool IsLink(const CacheItem& item) { return item.IsFile == kCacheItemLink || item.IsFile == kCacheItemLinkOther; }

// False for an empty selection, as are the two tests below; one matching item is enough for true.
bool AnyInTransfer(const std::vector<CacheItem*>& items) {
  return std::any_of(items.begin(), items.end(), [](const CacheItem* item) { return IsInTransfer(item->State); });
}

bool AnyPhoneFolder(const std::vector<CacheItem*>& items) {
  return std::any_of(items.begin(), items.end(), [](const CacheItem* item) { return IsPhoneFolderId(item->Id); });
}

// Links of either kind do not count as files here, only items flagged kCacheItemFile.
bool AnyFile(const std::vector<CacheItem*>& items) {
  return std::any_of(items.begin(), items.end(), [](const CacheItem* item) { return item->IsFile == kCacheItemFile; });
}

// Replaces the first %d and nothing else, so no printf rules apply: 共%d项 with 12 gives 共12项. A
// format without %d comes back unchanged.
std::wstring Counted(const wchar_t* format, int count) {
  std::wstring text(format);
  const std::size_t at = text.find(L"%d");
  return at == std::wstring::npos ? text : text.replace(at, 2, std::to_wstring(count));
}

// The stamp is taken by value because FormatTimeText() rewrites it in place; the cache item's own
// text must stay as it is.
std::wstring TimeText(std::wstring stamp) {
  FormatTimeText(&stamp);
  return stamp;
}

std::wstring SizeText(double size) {
  std::wstring text;
  FormatSizeText(size, &text);
  return text;
}

}  // namespace
}  // namespace doccmd

bool CMyDocumentDlg::OnCommandMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam,
                                      plat::LRESULT& result) {
  // Cleared before the switch, so it is overwritten even when the message turns out not to belong
  // here. Only the menu command sets an answer of its own.
  result = 0;
  switch (message) {
    case WM_DUI_CLICK:
      OnSkinButtonClick(reinterpret_cast<CtrlBase*>(wParam));
      return true;
    case WM_DUI_MENUCOMMAND:
      result = OnMenuCommand(static_cast<plat::UINT>(wParam));
      return true;
    case WM_VIEW_COMMAND:
      OnViewCommand(wParam, lParam);
      return true;
    case WM_DOC_INFO_REFRESH:
      UpdateSelectionInfo();
      return true;
    default:
      return false;
  }
}

void CMyDocumentDlg::SetToolbarState(int state) {
  // Tested before ToolbarButtons() is asked; an unknown state is logged and leaves the buttons as
  // they were.
  if (!IsToolbarState(state)) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::SetToolbarState", L"[DocDlg] no tool bar state %d", state);
    return;
  }
  // The flags are matched to kItemButtons by position, so both must keep the same order, and
  // kItemButtons may not grow past the six flags without the array growing too.
  const std::array<bool, 6> enabled = ToolbarButtons(state);
  for (std::size_t i = 0; i < kItemButtons.size(); ++i) controls_.Enable(kItemButtons[i], enabled[i]);
}

void CMyDocumentDlg::SetDataPoint(const wchar_t* id, const wchar_t* value) {
  if (parts_.host != nullptr) parts_.host->SetDataPoint(id, value);
}

void CMyDocumentDlg::EnableButtons(std::initializer_list<DocCtrl> buttons, bool enabled) {
  for (DocCtrl button : buttons) controls_.Enable(button, enabled);
}

// ---- clicks ----

void CMyDocumentDlg::OnSkinButtonClick(CtrlBase* control) {
  // Also keeps a null click from matching a table row whose control is null.
  if (control == nullptr) return;
  // Counterpart of PopupMenu(), which sets the flag to false once a menu is up.
  if (view_ != nullptr) view_->SetMenuClosed(true);
  // The page takes the focus on a click, except on the search box, which would otherwise lose it
  // just as the user starts to type.
  if (control != controls_[DocCtrl::SearchEdit]) plat::ui::SetFocus(GetSafeHwnd());
  // A click the address bar does not claim closes its drop list and resets its arrows. Claimed or
  // not, the control still goes on to the tables below.
  if (!addressBar_.OnCtrlClick(control)) {
    addressBar_.ResetArrows();
    addressBar_.HideDropList();
  }
  // The category buttons are tried first; the action table is searched only when none of them
  // matched.
  if (!RunCategoryClick(control)) RunClickAction(control);
}

void CMyDocumentDlg::RunClickAction(CtrlBase* control) {
  struct ClickAction {
    DocCtrl control;
    const wchar_t* point;  // a data point with value, or null
    const wchar_t* value;
    void (CMyDocumentDlg::*run)();
  };
  // Rows are matched by control pointer and the first match wins. ShowTransferWindow is
  // overloaded; the type of the run field picks the form without arguments. Actions that need
  // arguments therefore go through small wrappers such as DownloadWithoutOpen().
  static const ClickAction kActions[] = {
      {DocCtrl::Trans, L"30300160", L"1", &CMyDocumentDlg::ShowTransferWindow},
      {DocCtrl::UpLoad, L"30300157", L"2", &CMyDocumentDlg::UploadFromPicker},
      {DocCtrl::ShareFile, nullptr, nullptr, &CMyDocumentDlg::ShareSelected},
      {DocCtrl::ShareLink, nullptr, nullptr, &CMyDocumentDlg::ShareSelectedByLink},
      {DocCtrl::DownLoad, L"30300158", L"2", &CMyDocumentDlg::DownloadWithoutOpen},
      {DocCtrl::NewFolder, nullptr, nullptr, &CMyDocumentDlg::NewFolder},
      {DocCtrl::BackAddr, nullptr, nullptr, &CMyDocumentDlg::OnClicdeBackAddrBtn},
      {DocCtrl::ForwardAddr, nullptr, nullptr, &CMyDocumentDlg::OnClickedForwardAddrBtn},
      {DocCtrl::ViewChange, nullptr, nullptr, &CMyDocumentDlg::ToggleViewStyle},
      {DocCtrl::HomePage, nullptr, nullptr, &CMyDocumentDlg::GoHome},
      {DocCtrl::OutLinkHomePage, nullptr, nullptr, &CMyDocumentDlg::GoHomeToNormalMode},
      {DocCtrl::Update, nullptr, nullptr, &CMyDocumentDlg::RefreshCurrentFolder},
      {DocCtrl::OutLinkUpdate, nullptr, nullptr, &CMyDocumentDlg::RefreshCurrentFolder},
      {DocCtrl::Search, nullptr, nullptr, &CMyDocumentDlg::OnSearchClick},
      {DocCtrl::CheckShareLink, nullptr, nullptr, &CMyDocumentDlg::CheckShareLink},
      {DocCtrl::CancelShareLink, nullptr, nullptr, &CMyDocumentDlg::CancelShareLinks},
      {DocCtrl::CopyShareLink, nullptr, nullptr, &CMyDocumentDlg::CopyShareLinks},
      {DocCtrl::SortChange, nullptr, nullptr, &CMyDocumentDlg::ShowSortMenu},
      {DocCtrl::SideBarCheck, L"Mgr.Category", L"", &CMyDocumentDlg::OnSideBarCheck},
      {DocCtrl::AllFileRadio, nullptr, nullptr, &CMyDocumentDlg::ShowAllFiles},
      {DocCtrl::OutLinkRadio, L"Mgr.OutlinkSide.Click", L"", &CMyDocumentDlg::ShowOutLinks},
  };
  for (const ClickAction& action : kActions) {
    if (controls_[action.control] != control) continue;
    // Reported before the action runs, so the click counts even when the action then does nothing
    // or is cancelled.
    if (action.point != nullptr) SetDataPoint(action.point, action.value);
    (this->*action.run)();
    return;
  }
}

// The category radio buttons: the page enters the category by name, then switches to it.
bool CMyDocumentDlg::RunCategoryClick(CtrlBase* control) {
  struct CategoryRadio {
    DocCtrl control;
    const wchar_t* point;
    const wchar_t* name;
    int index;
  };
  // Indices 1 to 5 belong to these buttons; ShowAllFiles() uses 0 and ShowOutLinks() 6, so a new
  // category must not reuse those.
  static const CategoryRadio kRadios[] = {
      {DocCtrl::PicRadio, L"Mgr.Category.Photo", L"图片", 1},
      {DocCtrl::VideoRadio, L"Mgr.Category.Video", L"视频", 2},
      {DocCtrl::MusicRadio, L"Mgr.Category.Audio", L"音乐", 3},
      {DocCtrl::DocRadio, L"Mgr.Category.Document", L"文档", 4},
      {DocCtrl::OtherRadio, L"Mgr.Category.Others", L"其他", 5},
  };
  for (const CategoryRadio& radio : kRadios) {
    if (controls_[radio.control] != control) continue;
    SetDataPoint(radio.point, L"");
    // The switch happens only when the category could be entered. The click counts as handled
    // either way, so it does not fall through to the action table.
    if (EnterCategory(radio.name, radio.index)) SwitchCategory(radio.index);
    return true;
  }
  return false;
}

// Gives DownloadSelected() the parameterless form the click and menu tables need; false means the
// files are not opened afterwards.
void CMyDocumentDlg::DownloadWithoutOpen() { DownloadSelected(false); }

void CMyDocumentDlg::RefreshCurrentFolder() {
  if (parts_.cache == nullptr) return;
  // Search results and categories are not a folder, so no folder is noted for them. It is set
  // before the request, so that an answer arriving during the call would already find it.
  refreshedFolder_ = searching_ || categoryShown_ ? std::wstring() : location_;
  parts_.cache->RefreshCurrent();
}

void CMyDocumentDlg::GoHomeToNormalMode() {
  GoHome();
  SetViewMode(0);
}

void CMyDocumentDlg::OnSearchClick() {
  OnSearchBtn();
  // Tested after OnSearchBtn() so that it sees the category index that holds once the page has
  // returned from the search.
  if (IsAllFilesShown() && view_ != nullptr) view_->ResetLocationSort();
}

void CMyDocumentDlg::OnSideBarCheck() { FollowSideBar(controls_); }
// IsAllFilesShown() accepts 0 and also -1, the index the page starts with.
void CMyDocumentDlg::ShowAllFiles() { SwitchCategory(0); }
void CMyDocumentDlg::ShowOutLinks() { SwitchCategory(6); }

// ---- menu commands ----

plat::LRESULT CMyDocumentDlg::OnMenuCommand(plat::UINT id) {
  // Each id is offered to both the action table and the sort rules; an id that means nothing to
  // one of them passes through it without effect.
  RunMenuCommand(id);
  ApplySortCommand(static_cast<int>(id));
  // Started after the command, so an action that shows a modal box delays the timer until the box
  // is gone.
  timers_.Set(GetSafeHwnd(), kMenuClosedTimer, 50);
  // The answer follows the id, not the operation: 5108 and 5122 both copy, but only 5108 answers
  // 1.
  return id == 5108 || id == 5109 || id == 5112 ? 1 : 0;
}

void CMyDocumentDlg::RunMenuCommand(plat::UINT id) {
  struct MenuAction {
    plat::UINT id;
    void (CMyDocumentDlg::*run)();
  };
  // Several ids may lead to one operation, as 5111, 5123 and 5150 all delete. Ids without a row,
  // such as the sort commands, do nothing here.
  static const MenuAction kActions[] = {
      {5100, &CMyDocumentDlg::OpenSelected},         {5101, &CMyDocumentDlg::ShareSelected},
      {5102, &CMyDocumentDlg::ShareSelectedByLink},  {5104, &CMyDocumentDlg::DownloadFromMenu},
      {5108, &CMyDocumentDlg::CopySelection},        {5122, &CMyDocumentDlg::CopySelection},
      {5112, &CMyDocumentDlg::CutSelection},         {5121, &CMyDocumentDlg::CutSelection},
      {5109, &CMyDocumentDlg::PasteSelection},       {5110, &CMyDocumentDlg::StartRename},
      {5111, &CMyDocumentDlg::DeleteSelected},       {5123, &CMyDocumentDlg::DeleteSelected},
      {5150, &CMyDocumentDlg::DeleteSelected},       {5113, &CMyDocumentDlg::OpenSelectedLocation},
      {5120, &CMyDocumentDlg::DownloadWithoutOpen},  {5130, &CMyDocumentDlg::UploadFromPicker},
      {5131, &CMyDocumentDlg::NewFolder},            {5132, &CMyDocumentDlg::RefreshCurrentFolder},
      {5140, &CMyDocumentDlg::OnCancelTask},         {5160, &CMyDocumentDlg::CheckShareLink},
      {5161, &CMyDocumentDlg::CancelShareLinks},     {5162, &CMyDocumentDlg::CopyShareLinks},
  };
  for (const MenuAction& action : kActions) {
    if (action.id == id) return (this->*action.run)();
  }
}

void CMyDocumentDlg::DownloadFromMenu() {
  // The menu reports the download with value 1, the tool bar's row with 2. Menu id 5120 runs
  // DownloadWithoutOpen() and reports nothing.
  SetDataPoint(L"30300158", L"1");
  DownloadSelected(false);
}

void CMyDocumentDlg::CopySelection() {
  // The flag chooses between the two: true copies, false cuts.
  if (view_ != nullptr) view_->CopyOrCut(true);
}

void CMyDocumentDlg::CutSelection() {
  if (view_ != nullptr) view_->CopyOrCut(false);
}

void CMyDocumentDlg::PasteSelection() {
  if (view_ != nullptr) view_->Paste();
}

void CMyDocumentDlg::ApplySortCommand(int id) {
  if (view_ == nullptr) return;
  // No value means the id leaves the sort alone, which is the normal case for ids that
  // RunMenuCommand() handles.
  if (const std::optional<ViewSortState> sort = SortAfterCommand(view_->GetSort(), id, IsAllFilesShown())) {
    view_->SetSort(*sort);
  }
}

// ---- commands of the view ----

// Upload arrives posted with a record the page owns; every other command is sent with the
// sender's record.
void CMyDocumentDlg::OnViewCommand(plat::WPARAM record, plat::LPARAM second) {
  if (record == 0) return;
  std::unique_ptr<ViewCommandMsg> owned;
  // The code is read before ownership is decided: adopting a sent record would free memory that
  // belongs to the sender.
  if (reinterpret_cast<const ViewCommandMsg*>(record)->code == VCC_UPLOAD) {
    owned = plat::AdoptRecord<ViewCommandMsg>(record);
  }
  // For an upload this refers into the adopted record, so owned has to live until the command has
  // run.
  const ViewCommandMsg& command = *reinterpret_cast<const ViewCommandMsg*>(record);
  const bool refresh =
      IsOutLinkView() ? RunOutLinkViewCommand(command, second) : RunViewCommand(command, second);
  // Posted rather than called, so the selection is read only after this command's handling has
  // finished.
  if (refresh) plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
}

bool CMyDocumentDlg::RunViewCommand(const ViewCommandMsg& command, plat::LPARAM second) {
  // The answer says whether the details are refreshed, not whether the command succeeded.
  switch (command.code) {
    case VCC_CLICK:
      AllowNewFolderButton();
      return true;
    case VCC_CONTEXT_MENU:
      ShowContextMenu();
      return true;
    case VCC_OPEN:
      OpenSelected();
      return true;
    case VCC_DELETE:
      DeleteSelected();
      return true;
    case VCC_RENAME:
      OnRenameFile();
      return false;
    case VCC_COPY:
      CopySelection();
      return true;
    case VCC_PASTE:
      return PasteFromView();
    case VCC_CUT:
      CutSelection();
      return true;
    case VCC_SELECT_ALL:
      OnSelectAll();
      return true;
    case VCC_MOVE_ITEMS:
      // The record's extra field carries the items and the message's second parameter the target.
      OnMoveItems(static_cast<plat::WPARAM>(command.extra), second);
      return true;
    default:
      // Cancel, key and upload commands from the normal list are handled there too, so a change to
      // those cases affects both lists.
      return RunOutLinkViewCommand(command, second);
  }
}

// The share-link list's commands, and those both views share.
bool CMyDocumentDlg::RunOutLinkViewCommand(const ViewCommandMsg& command, plat::LPARAM second) {
  // Copy, cut, paste, delete and rename have no case here: coming from the share-link list they
  // reach the default, which only asks for a refresh. A move likewise moves nothing and just
  // updates the buttons.
  switch (command.code) {
    case VCC_CLICK:
    case VCC_SELECT_ALL:
    case VCC_LOST_FOCUS:
    case VCC_MOVE_ITEMS:
      UpdateOutLinkButtons();
      return true;
    case VCC_CONTEXT_MENU:
      // The buttons are brought in line with the selection before the menu opens.
      UpdateOutLinkButtons();
      ShowOutLinkMenu();
      return true;
    case VCC_OPEN:
      UpdateOutLinkButtons();
      OnOutLinkViewDBLButtonUp();
      return true;
    case VCC_CANCEL_UPLOAD:
    case VCC_CANCEL_DOWNLOAD:
      SetDataPoint(L"30300159", L"1");
      OnCancelTask();
      return false;
    case VCC_KEY:
      return RunViewKey(second);
    case VCC_UPLOAD:
      ResetItemButtons();
      UploadFromPicker();
      return true;
    default:
      return true;
  }
}

bool CMyDocumentDlg::RunViewKey(plat::LPARAM key) {
  if (key == doccmd::kEnterKey) {
    OpenSelected();
    return false;
  }
  if (key == doccmd::kF2Key) {
    StartRename();
    return false;
  }
  // Any other key may have changed the selection, as an arrow key does, so the details are
  // refreshed.
  return true;
}

// Neither search results nor a category take pasted files.
bool CMyDocumentDlg::PasteFromView() {
  // A null text means pasting is allowed; otherwise the text is the reason shown to the user, and
  // no refresh follows.
  if (const wchar_t* refusal = PasteRefusal(searching_, categoryShown_)) {
    ShowError(0, refusal);
    return false;
  }
  PasteSelection();
  return true;
}

void CMyDocumentDlg::AllowNewFolderButton() {
  // Only ever turns the button on; in a search or a category it is left as it is.
  if (!controls_.IsEnabled(DocCtrl::NewFolder) && !IsSearchOrCategory()) controls_.Enable(DocCtrl::NewFolder, true);
}

void CMyDocumentDlg::OnSelectAll() {
  // The buttons set here are provisional: the command answers true, and the refresh it posts works
  // them out again from the actual selection.
  if (IsSearchOrCategory()) {
    SetToolbarState(0);
  } else {
    ResetItemButtons();
  }
}

// ---- details area ----

void CMyDocumentDlg::UpdateSelectionInfo() {
  if (view_ == nullptr) return;
  const std::vector<CacheItem*> selected = view_->SelectedItems();
  const bool outLink = IsOutLinkView();
  // This path sets its own few buttons and returns before the selection rules, which are thus
  // asked only with a count of at least 1.
  if (selected.empty()) {
    ShowNothingSelected(outLink);
    return;
  }
  SelectionFacts facts;
  facts.count = static_cast<int>(selected.size());
  // Covers the whole selection: one item in transfer sets the fact for all of them.
  facts.inTransfer = doccmd::AnyInTransfer(selected);
  facts.searchOrCategory = IsSearchOrCategory();
  // The skin shows the details in the side bar, not in the status row: the count stays
  // there for one selected item too.
  SetDuiCtrlString(controls_[DocCtrl::ChooseCount], doccmd::Counted(L"已选中%d项", facts.count));
  controls_.Show(DocCtrl::ChooseCount, true);
  if (selected.size() == 1) {
    // Looked up only for a single item; with several selected the fact keeps its default.
    // ShowContextMenu() differs and tests every selected item.
    facts.phoneFolder = IsPhoneFolderId(selected.front()->Id);
    ShowItemDetails(*selected.front(), outLink);
  } else {
    ShowDetails(false);
  }
  SetToolbarState(SelectionToolbarState(facts));
}

void CMyDocumentDlg::ShowItemDetails(const CacheItem& item, bool outLink) {
  ShowDetails(true);
  SetDuiCtrlString(controls_[DocCtrl::FileFormat], doccmd::IsFolderLike(item) ? L"文件夹" : L"文件");
  SetDuiCtrlString(controls_[DocCtrl::FileName], item.Name);
  // The downcast is made only when the share-link list is shown and the item's flag marks it as a
  // link. In other cases link stays null and the texts below end after their labels.
  const auto* link = outLink && doccmd::IsLink(item) ? static_cast<const CacheLinkItem*>(&item) : nullptr;
  std::wstring size, time;
  if (outLink) {
    size = L"提取码:" + (link != nullptr ? link->Password : std::wstring());
    time = L"分享时间:" + doccmd::TimeText(link != nullptr ? link->CreateTime : std::wstring());
  } else {
    // Folders show -- in place of a size, so 大小:-- is normal for them.
    size = L"大小:" + (doccmd::IsFolderLike(item) ? std::wstring(L"--") : doccmd::SizeText(item.ContentSize));
    time = L"修改时间:" + doccmd::TimeText(item.UpdateTime);
  }
  SetDuiCtrlString(controls_[DocCtrl::FileSize], size);
  SetDuiCtrlString(controls_[DocCtrl::FileChangeTime], time);
  ShowPreviewPicture(item);
}

void CMyDocumentDlg::ShowPreviewPicture(const CacheItem& item) {
  // The host picks the picture by the item's id, file flag and name; it keeps the picture.
  const CatalogueItem record{item.Id.c_str(), item.IsFile, item.Name.c_str()};
  // The host writes the picture's address here through the second parameter, so null after the
  // call means it had none. The record only points into the item's strings and is valid just for
  // this call.
  plat::ui::Image* picture = nullptr;
  HostCode(modcode::kLargeIcon, reinterpret_cast<plat::WPARAM>(&record), reinterpret_cast<plat::LPARAM>(&picture));
  if (picture != nullptr && !picture->IsNull()) SetPictureImage(controls_[DocCtrl::PreviewLogo], *picture);
}

void CMyDocumentDlg::ShowNothingSelected(bool outLink) {
  const wchar_t* format = searching_ ? L"已搜到%d项" : L"共%d项";
  // The view is used without a test, so the caller must have checked it, as UpdateSelectionInfo()
  // does. The number is that of all items listed, not of selected ones.
  SetDuiCtrlString(controls_[DocCtrl::ChooseCount], doccmd::Counted(format, view_->ItemCount()));
  controls_.Show(DocCtrl::ChooseCount, true);
  ShowDetails(false);
  EnableButtons({DocCtrl::ShareFile, DocCtrl::DownLoad, DocCtrl::ShareLink}, false);
  if (outLink) EnableButtons({DocCtrl::CheckShareLink, DocCtrl::CancelShareLink, DocCtrl::CopyShareLink}, false);
}

void CMyDocumentDlg::ShowDetails(bool shown) {
  for (DocCtrl detail : doccmd::kDetailControls) controls_.Show(detail, shown);
}

// ---- menus ----

void CMyDocumentDlg::ShowContextMenu() {
  if (view_ == nullptr) return;
  const std::vector<CacheItem*> selected = view_->SelectedItems();
  ContextFacts facts;
  facts.count = static_cast<int>(selected.size());
  facts.inTransfer = doccmd::AnyInTransfer(selected);
  facts.phoneFolder = doccmd::AnyPhoneFolder(selected);
  facts.fileSelected = doccmd::AnyFile(selected);
  facts.searchOrCategory = IsSearchOrCategory();
  const std::optional<DocMenu> menu = ContextMenuFor(facts);
  // The rules can answer that no menu fits this selection; nothing is changed then.
  if (!menu) return;
  // For a single item all the item buttons are enabled at once; the refresh posted after the
  // command then sets them by the selection rules.
  if (facts.count == 1) {
    for (DocCtrl button : kItemButtons) controls_.Enable(button, true);
  }
  // Has to be filled in before ContextMenuItems(), which is given the facts; it is asked only once
  // a menu is certain to be built.
  facts.clipboardFiles = Untils::CheckClipboard(GetSafeHwnd()) != 0;
  MenuItemStates items = ContextMenuItems(facts, *menu);
  const MenuItemStates sort = ContextSortItems(ShownSortField(view_->GetSort(), IsAllFilesShown()));
  // The sort entries sit in the same menu, so their states join the one list PopupMenu() applies.
  items.insert(items.end(), sort.begin(), sort.end());
  plat::POINT cursor{};
  plat::ui::GetCursorPos(&cursor);
  PopupMenu(*menu, items, cursor);
}

void CMyDocumentDlg::ShowOutLinkMenu() {
  if (view_ == nullptr) return;
  const MenuItemStates items = OutLinkMenuItems(static_cast<int>(view_->SelectedItems().size()));
  // No entries for this number of selected items means no menu.
  if (items.empty()) return;
  plat::POINT cursor{};
  plat::ui::GetCursorPos(&cursor);
  PopupMenu(DocMenu::OutLink, items, cursor);
}

void CMyDocumentDlg::ShowSortMenu() {
  if (view_ == nullptr || menus_[DocMenu::Sort] == nullptr) return;
  const ViewSortState sort = view_->GetSort();
  const MenuItemStates items =
      SortMenuItems(ShownSortField(sort, IsAllFilesShown()), sort.descending != 0, !IsSearchOrCategory());
  // The rectangle is in the page's client coordinates, while the menu needs a screen point. With
  // the button's left at 400 and bottom at 80, and the client area starting at screen (100, 50),
  // the corner becomes (500, 130) and the menu opens at (383, 130).
  const DuiRect button = GetDuiCtrlObject(controls_[DocCtrl::SortChange]);
  plat::POINT corner{button.left, button.bottom};
  plat::ui::ClientToScreen(GetSafeHwnd(), &corner);
  corner.x -= doccmd::kSortMenuShift;
  PopupMenu(DocMenu::Sort, items, corner);
}

bool CMyDocumentDlg::PopupMenu(DocMenu which, const std::vector<std::pair<int, bool>>& items, plat::POINT at) {
  IDUIMenu* menu = menus_[which] != nullptr ? menus_[which]->AsMenu() : nullptr;
  if (menu == nullptr) return false;
  // Ids missing from the list are not touched, so a caller must name each entry whose visibility
  // depends on the situation.
  for (const auto& [id, shown] : items) menu->ShowItem(id, ToDuiBool(shown));
  if (menu->Popup(GetSafeHwnd(), at.x, at.y) == DUI_FALSE) return false;
  // Set only after the menu really opened; a failed popup leaves the view's flag alone. The next
  // click on a skin control sets it back to true.
  if (view_ != nullptr) view_->SetMenuClosed(false);
  return true;
}

// ---- view style ----

void CMyDocumentDlg::ToggleViewStyle() {
  if (view_ == nullptr) return;
  // The current kind is read from the view, not from viewStyle_. Kind 3 becomes 0 and any other
  // kind becomes 3.
  viewStyle_ = view_->ViewKind() == doccmd::kIconGridKind ? 0 : doccmd::kIconGridKind;
  view_->SwitchPainter(viewStyle_);
  SetViewStyleButton(viewStyle_);
}

// The button shows the style it switches from: the icon grid's pictures or the list's.
void CMyDocumentDlg::SetViewStyleButton(int style) {
  static constexpr DuiStatePictures kGrid{L"ViewChangeBtn.Normal", L"ViewChangeBtn.Press", L"ViewChangeBtn.Hot",
                                          L"ViewChangeBtn.disable"};
  static constexpr DuiStatePictures kList{L"ListViewChange.Normal", L"ListViewChange.Press", L"ListViewChange.Hot",
                                          L"ListViewChange.Disable"};
  // The style passed in is the one now shown: 3 gives the grid's pictures, anything else the
  // list's.
  SetDuiCtrlStatePictures(controls_[DocCtrl::ViewChange], parts_.skin, style == doccmd::kIconGridKind ? kGrid : kList);
}
