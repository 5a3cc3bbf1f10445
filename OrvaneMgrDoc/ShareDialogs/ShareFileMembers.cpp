// The member list of the folder-sharing dialog: typed numbers, the search list, the contact
// pop-up's ticks, rows and their removal.
#include <algorithm>

#include "Contacts/CAddress.h"
#include "ShareDialogs/CShareFileDlg.h"
#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/IShareHost.h"
#include "ShareDialogs/IShareSettings.h"
#include "ShareDialogs/RecipientText.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

// OnTimer tells the dialog's timers apart by id, and 2 belongs to the delayed load failure, so
// this one must differ.
constexpr plat::UINT_PTR kMemberContactsTimer = 1;
constexpr std::size_t kMaxSearch = 10;
const wchar_t* const kTooMany = L"成员人数超过200，请重新输入";

// Keeps empty fields and does not trim: "1,,2" gives "1", "" and "2", and an empty text gives one
// empty field.
std::vector<std::wstring> SplitFields(const std::wstring& text) {
  std::vector<std::wstring> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(L',', from);
    // After the last comma the count is npos minus from, which substr cuts to the end of the text.
    fields.push_back(text.substr(from, comma - from));
    if (comma == std::wstring::npos) return fields;
    from = comma + 1;
  }
}

}  // namespace

void CShareFileDlg::StartContacts() {
  CAddress* address = parts_.address;
  if (address == nullptr || popup_ == nullptr) return;
  // Contacts that are already loaded fill the pop-up at once, with no timer. After a failed load
  // they are refreshed first, and then the timer polls every 100 ms until ContactsLoaded finds
  // them loaded.
  if (address->Loaded() && !address->Failed()) return popup_->FillContacts(*address, *parts_.settings);
  if (address->Loaded()) address->Refresh();
  popup_->Tree().SetLoading(true);
  plat::SetTimer(GetSafeHwnd(), kMemberContactsTimer, 100);
}

void CShareFileDlg::OnTimer(plat::UINT_PTR id) {
  if (id == kMemberContactsTimer) return ContactsLoaded();
  if (id == 2) {
    // A window timer repeats until it is killed, so it is stopped before the failure is handled.
    // The second call of OnShareInfoDone gets past its delay because loadStatus_ is already set.
    plat::KillTimer(GetSafeHwnd(), 2);
    return OnShareInfoDone(loadStatus_);
  }
  Dialog::OnTimer(id);
}

void CShareFileDlg::ContactsLoaded() {
  CAddress* address = parts_.address;
  // Returning here leaves the timer running, so the next tick tries again. A load that failed also
  // counts as loaded and ends the polling.
  if (address == nullptr || !address->Loaded()) return;
  plat::KillTimer(GetSafeHwnd(), kMemberContactsTimer);
  popup_->LoadingDone(*address, *parts_.settings);
  for (std::size_t row = 0; row < members_.size(); ++row) {
    tagContactItem contact;
    // Rows added before the contacts arrived show their number as the name. Valid ones now get the
    // contact's name; invalid rows keep their text.
    if (members_[row].selected != 0 || !address->FindContactByNumber(members_[row].number, contact)) continue;
    members_[row].name = contact.name;
    ShowMemberRow(row);
  }
}

void CShareFileDlg::AddMember(tagContactItem member) {
  // Numbers are unique in members_. RemoveWhere relies on this when it stops after the first match
  // for a single contact.
  const bool known = std::any_of(members_.begin(), members_.end(),
                                 [&](const tagContactItem& row) { return row.number == member.number; });
  if (known) return;
  const std::wstring self = parts_.host != nullptr ? parts_.host->Account() : std::wstring();
  // In members_, selected is not a tick but the mark of an invalid row. invalidCount_ counts the
  // marked rows, so whatever adds or erases a row must adjust it too.
  member.selected = recipient::IsMemberInvalid(member.number, self) ? 1 : 0;
  CtrlBase* list = form_.Find(L"ShareListView");
  // The list row is appended here and the member below, so a list row and its entry in members_
  // share one index. ShowMemberRow and the removals depend on that.
  if (list != nullptr) ShareForm::Select(list)->ListInsertRow(-1, L"");
  if (member.selected != 0) ++invalidCount_;
  // Adding a removed member again withdraws its pending removal. Otherwise Plan would skip the
  // number as existing and still send the removal.
  if (manage_) removed_.erase(std::remove(removed_.begin(), removed_.end(), member.number), removed_.end());
  members_.push_back(std::move(member));
  ShowMemberRow(members_.size() - 1);
}

void CShareFileDlg::ShowMemberRow(std::size_t row) {
  CtrlBase* list = form_.Find(L"ShareListView");
  const tagContactItem& member = members_[row];
  const bool bad = member.selected != 0;
  const int index = static_cast<int>(row);
  // Each row holds a normal and an error set of elements; exactly one set is made visible.
  for (const wchar_t* name : {L"IconLogoObj", L"UserNameStatic"}) ShareForm::Show(ShareForm::InRow(list, index, name), !bad);
  for (const wchar_t* name : {L"IconLogoObjEr", L"UserNameStaticEr"}) ShareForm::Show(ShareForm::InRow(list, index, name), bad);
  const std::wstring self = parts_.host != nullptr ? parts_.host->Account() : std::wstring();
  std::wstring text = member.name;
  // Only the user's own number gets the explanation; other invalid rows show their name, which is
  // the number itself for an entry without a contact.
  if (bad && member.number == self) text = member.number + L"（不能共享给自己）";
  CtrlBase* label = ShareForm::InRow(list, index, bad ? L"UserNameStaticEr" : L"UserNameStatic");
  ShareForm::SetText(label, text);
  if (label != nullptr) ShareForm::Select(label)->SetTooltip(member.number);
  if (!bad || parts_.host == nullptr || parts_.host->SkinObject() == nullptr) return;
  ISkinObjResBase* image = parts_.host->SkinObject()->GetResource(DUI_RES_IMAGE, L"wrongClose_Btn");
  if (CtrlBase* remove = ShareForm::InRow(list, index, L"CancelBtn")) {
    // Gives an invalid row's remove button the same image in its states 0 to 3. Valid rows return
    // above and keep the button as it is.
    for (int state = 0; state < 4; ++state) ShareForm::Select(remove)->SetStateImage(static_cast<DuiState>(state), image, DUI_FALSE);
  }
}

void CShareFileDlg::AddTyped() {
  if (busy_) return;
  CtrlBase* edit = form_.Find(L"MobileEditCtrl");
  const std::wstring text = ShareForm::Text(edit);
  if (text.empty()) return;
  const std::vector<std::wstring> fields = SplitFields(text);
  // The limit is tested for the whole text before any row is added, so a refused text changes
  // nothing and stays in the entry field. Duplicates among the fields count here, although
  // AddMember drops them later.
  if (members_.size() + fields.size() > kMaxMembers) return Notice(kTooMany, L"提示");
  for (const std::wstring& field : fields) {
    tagContactItem member;
    if (parts_.address == nullptr || !parts_.address->FindContactByNumber(field, member)) {
      // A number without a contact belongs to no group; -1 marks that, and the number also serves
      // as the name.
      member.groupId = -1;
      member.name = member.number = field;
    }
    AddMember(member);
  }
  ShareForm::SetText(edit, L"");
  Refresh();
}

void CShareFileDlg::Search() {
  const std::wstring text = SearchText();
  CtrlBase* form = form_.Find(L"SearchUIForm");
  CtrlBase* list = form_.Find(L"SearchListView");
  search_.clear();
  if (!text.empty() && parts_.address != nullptr) parts_.address->SearchContacts(text, search_);
  if (search_.size() > kMaxSearch) search_.resize(kMaxSearch);
  // Without a match the old result form has to be hidden, or it would stay open over a list that
  // search_ no longer backs.
  if (search_.empty() || list == nullptr) return HideSearch();
  ShareForm::Select(list)->ListClear();
  for (std::size_t i = 0; i < search_.size(); ++i) {
    // Rows are inserted in the order of search_, so PickSearchRow can use the clicked row as an
    // index into it.
    const int row = ShareForm::Select(list)->ListInsertRow(-1, L"");
    ShareForm::SetText(ShareForm::InRow(list, row, L"NameStatic"), search_[i].name);
    ShareForm::SetText(ShareForm::InRow(list, row, L"MobileStatic"), search_[i].number);
  }
  DuiRect layout = ShareForm::Layout(form);
  // Makes the form as high as its rows, 24 units each plus 2: three matches give 74, the full ten
  // give 242.
  layout.bottom = layout.top + 24 * static_cast<int>(search_.size()) + 2;
  ShareForm::SetLayout(form, layout);
  ShareForm::Show(form, true);
}

void CShareFileDlg::HideSearch() { ShareForm::Show(form_.Find(L"SearchUIForm"), false); }

void CShareFileDlg::OnListClick(const DuiListEvent& event) {
  if (event.code != DUI_LIST_CLICK) return;
  if (event.list == form_.Find(L"ShareListView") && event.name == L"CancelBtn") {
    // The index comes from the list event, so it is checked against members_ before RemoveRow,
    // which does not check it.
    if (event.index >= 0 && static_cast<std::size_t>(event.index) < members_.size()) RemoveRow(static_cast<std::size_t>(event.index));
  } else if (event.list == form_.Find(L"SearchListView")) {
    PickSearchRow(event.index);
  }
}

void CShareFileDlg::RemoveRow(std::size_t row) {
  // A copy, because the entry is erased below while its number and mark are still needed.
  const tagContactItem member = members_[row];
  // Only members the service already knows need a removal request. One added in this session just
  // disappears from the rows.
  if (manage_ && std::find(existing_.begin(), existing_.end(), member.number) != existing_.end()) {
    removed_.push_back(member.number);
  }
  if (popup_) {
    popup_->Tree().SetContactCheck(member, false);
    popup_->Tree().SetFrequentCheck(member, false);
  }
  if (member.selected != 0) --invalidCount_;
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(row));
  if (CtrlBase* list = form_.Find(L"ShareListView")) ShareForm::Select(list)->ListDeleteRow(static_cast<int>(row));
  Refresh();
  // An error already shown is brought up to date and vanishes with the last invalid row. A hidden
  // one stays hidden until Confirm runs the check.
  if (ShareForm::Visible(form_.Find(L"ErrorStatic"))) CheckInvalid();
}

void CShareFileDlg::PickSearchRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= search_.size()) return;
  // True once the list is full, so even a contact that is already a member is refused then.
  if (members_.size() > kMaxMembers - 1) return Notice(kTooMany, L"提示");
  const tagContactItem contact = search_[static_cast<std::size_t>(row)];
  if (popup_) popup_->Tree().SetContactCheck(contact, true);
  AddMember(contact);
  ShareForm::SetText(form_.Find(L"MobileEditCtrl"), L"");
  HideSearch();
  Refresh();
}

void CShareFileDlg::OnContactCheck(bool checked, const tagContactItem& item) {
  // Kind 2 is a group: ticking it adds each of its contacts, and AddMember skips those already
  // listed. Unticking removes rows by group id instead of by number.
  if (checked && item.kind == 2) {
    tagContactGroup group;
    if (parts_.address != nullptr && parts_.address->FindGroup(item.groupId, group)) {
      for (const tagContactItem& contact : group.contacts) AddMember(contact);
    }
  } else if (checked) {
    AddMember(item);
  } else {
    RemoveWhere(item.kind == 2, item);
  }
  Refresh();
}

void CShareFileDlg::RemoveWhere(bool group, const tagContactItem& item) {
  CtrlBase* list = form_.Find(L"ShareListView");
  // Runs from the last row to the first, so erasing a row moves only rows already visited:
  // removing rows 3 and 1 takes 3 first, and 1 keeps its index.
  for (std::size_t row = members_.size(); row-- > 0;) {
    const bool match = group ? members_[row].groupId == item.groupId : members_[row].number == item.number;
    if (!match) continue;
    if (members_[row].selected != 0) --invalidCount_;
    if (manage_ && std::find(existing_.begin(), existing_.end(), members_[row].number) != existing_.end()) {
      removed_.push_back(members_[row].number);
    }
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(row));
    if (list != nullptr) ShareForm::Select(list)->ListDeleteRow(static_cast<int>(row));
    // A single contact has at most one row; a group goes on to the top of the list.
    if (!group) return;
  }
}

void CShareFileDlg::Refresh() {
  CtrlBase* list = form_.Find(L"ShareListView");
  const DuiRect area = ShareForm::Layout(form_.Find(L"ShareListForm"));
  DuiRect layout = ShareForm::Layout(list);
  // The right margin grows from 2 to 16 at the ninth member. In an area 300 wide the list ends at
  // 298 with eight members and at 284 with nine.
  layout.right = area.Width() - (members_.size() < 9 ? 2 : 16);
  ShareForm::SetLayout(list, layout);
  UpdateCount();
}

void CShareFileDlg::UpdateCount() {
  ShareForm::SetText(form_.Find(L"UserStatic"),
                     L"已有成员(" + std::to_wstring(members_.size()) + L"/" + std::to_wstring(kMaxMembers) + L")");
}

// Shows or hides the error and also reports it, so that Confirm can stop on a true result.
bool CShareFileDlg::CheckInvalid() {
  const bool bad = invalidCount_ > 0;
  ShareForm::Show(form_.Find(L"ErrorLogo"), bad);
  ShareForm::Show(form_.Find(L"ErrorStatic"), bad);
  return bad;
}

void CShareFileDlg::TogglePopup() {
  if (!popup_) return;
  const plat::HWND window = popup_->GetSafeHwnd();
  if (plat::ui::IsWindowVisible(window)) {
    plat::ui::ShowWindow(window, plat::ui::SW_HIDE);
    return;
  }
  // The search form is closed first so that the two are not open together.
  HideSearch();
  plat::ui::ShowWindow(window, plat::ui::SW_SHOW);
}

void CShareFileDlg::MoveSelection(bool down) {
  const bool searching = ShareForm::Visible(form_.Find(L"SearchUIForm"));
  CtrlBase* list = form_.Find(searching ? L"SearchListView" : L"ShareListView");
  if (list == nullptr) return;
  IDUIControlBase* control = ShareForm::Select(list);
  const int count = control->ListCount();
  const int now = control->ListHighlight();
  // Without a highlight, down starts at row 0, while up gives -1, which the range test below
  // discards. The ends of the list do not wrap round.
  const int next = now < 0 ? (down ? 0 : -1) : now + (down ? 1 : -1);
  if (next < 0 || next >= count) return;
  control->ListSetHighlight(next);
  if (!searching) return;
  CtrlBase* edit = form_.Find(L"MobileEditCtrl");
  const std::wstring text = ShareForm::Text(edit);
  const std::size_t comma = text.rfind(L',');
  // Keeps the numbers already typed up to the last comma and replaces only the part being
  // searched: "138,zh" becomes "138," followed by the highlighted number.
  const std::wstring head = comma == std::wstring::npos ? std::wstring() : text.substr(0, comma + 1);
  ShareForm::SetText(edit, head + ShareForm::Text(ShareForm::InRow(list, next, L"MobileStatic")));
}

// Returns true when the click closed something. The pop-up is tested first, and closing it ends
// the call, so one click closes at most one of the two.
bool CShareFileDlg::ClickOutside(plat::MSG* msg) {
  const plat::POINT point = ShareForm::ScreenPoint(*msg);
  if (popup_ && plat::ui::IsWindowVisible(popup_->GetSafeHwnd())) {
    plat::ui::RECT box{};
    plat::ui::GetWindowRect(popup_->GetSafeHwnd(), &box);
    const bool inBox = point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
    // A click on ListBtn does not count as outside, so the pop-up is left as it is here.
    if (!inBox && !ShareForm::Contains(GetSafeHwnd(), form_.Find(L"ListBtn"), point)) {
      plat::ui::ShowWindow(popup_->GetSafeHwnd(), plat::ui::SW_HIDE);
      return true;
    }
  }
  CtrlBase* search = form_.Find(L"SearchUIForm");
  if (!ShareForm::Visible(search) || ShareForm::Contains(GetSafeHwnd(), search, point)) return false;
  HideSearch();
  return true;
}
