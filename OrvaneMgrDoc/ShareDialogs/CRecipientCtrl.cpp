/*
 * Keeps a share form's recipients as an ordered list and shows them as chips in front of the edit
 * field. Typed entries (kind 0) and contacts (kind 1) both enter through Append, which clones a
 * chip, and leave through Remove, which hides it. Neither places anything: Relayout flows chips
 * and edit field into rows, and Resize adjusts the form when it goes between one row and several.
 * Attach comes first, as it supplies the form, the popup and the row width; Clear drops the form
 * and popup again.
 */
#include "ShareDialogs/CRecipientCtrl.h"

#include <algorithm>

#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/RecipientText.h"
#include "ShareDialogs/ShareForm.h"
#include "plat/ui/WindowApi.h"

using plat::skin::CtrlBase;
using plat::skin::DuiRect;

namespace {

constexpr int kRowStep = 24;
constexpr int kFormGrowth = 35;
constexpr int kEditRoom = 150;

// The chip's width for its label: CJK characters 13 pixels, others 7, the remove button 22.
int ChipWidth(const std::wstring& text, int limit) {
  // A three-letter Latin name takes 26 + 3 * 7 = 47 pixels, a two-character CJK one 26 + 2 * 13 =
  // 52. The limit keeps a long label's chip within one row.
  int width = 26;
  for (wchar_t c : text) width += c >= 0x2E80 ? 13 : 7;
  return std::min(width, limit);
}

// Moves by dy and grows at the bottom by dheight: 24 and 0 push a control down one row, 0 and 35
// make it taller in place.
void Shift(CtrlBase* control, int dy, int dheight) {
  DuiRect layout = ShareForm::Layout(control);
  layout.top += dy;
  layout.bottom += dy + dheight;
  ShareForm::SetLayout(control, layout);
}

}  // namespace

// A second call does nothing until Clear has reset form_.
void CRecipientCtrl::Attach(ShareForm& form, CShareFriendDlg* popup) {
  if (form_ != nullptr) return;
  form_ = &form;
  popup_ = popup;
  widthLimit_ = ShareForm::Layout(form.Find(L"SenderContainer")).Width() - 20;
}

// Acts only while the list is empty, so the add methods call it before Append.
void CRecipientCtrl::ClearPlaceholder() {
  if (entries_.empty() && form_ != nullptr) ShareForm::SetEditTip(form_->Find(L"SenderEdit"), L"");
}

// Text that fails the check is still added, but flagged and counted. With relayout false a caller
// can add several entries and lay them out once.
void CRecipientCtrl::AddTyped(const std::wstring& text, bool relayout) {
  ClearPlaceholder();
  tagRecipientEntry entry;
  entry.kind = 0;
  entry.text = text;
  entry.address = recipient::AddressOf(text);
  entry.invalid = recipient::IsInvalidTyped(entry.address) ? 1 : 0;
  Append(std::move(entry));
  if (!relayout) return;
  Relayout();
  ScrollToEnd();
  Relayout();
}

// Does no layout; Relayout has to follow to place the chip.
void CRecipientCtrl::AddContact(int groupId, const std::wstring& name, const std::wstring& address) {
  ClearPlaceholder();
  tagRecipientEntry entry;
  entry.kind = 1;
  entry.groupId = groupId;
  entry.text = name;
  entry.address = address;
  if (address == self_) ++m_nSelfCount;
  entry.invalid = recipient::IsMemberInvalid(address, self_) ? 1 : 0;
  Append(std::move(entry));
}

void CRecipientCtrl::Append(tagRecipientEntry entry) {
  if (entry.invalid != 0) ++m_nInvalidCount;
  if (form_ != nullptr) {
    const bool bad = entry.invalid != 0;
    CtrlBase* templ = form_->Find(bad ? L"SenderBtnE" : L"SenderBtn");
    // The counter is not lowered on removal, so clone names do not repeat.
    plat::skin::ISkinObjResBase* clone =
        templ != nullptr ? ShareForm::Select(templ)->Clone(L"SenderChip" + std::to_wstring(++cloned_)) : nullptr;
    if (clone != nullptr) {
      entry.chip = clone->CtrlHandle();
      auto find = [&](const wchar_t* name) {
        plat::skin::ISkinObjResBase* found = clone->FindControl(plat::skin::DUI_RES_CONTROL, name, 0);
        return found != nullptr ? found->CtrlHandle() : nullptr;
      };
      entry.closeButton = find(bad ? L"SenderCloseBtnE" : L"SenderCloseBtn");
      entry.label = find(bad ? L"SenderTextE" : L"SenderText");
      ShareForm::SetText(entry.label, entry.text);
      ShareForm::Select(entry.chip)->SetTooltip(entry.address);
    }
  }
  entries_.push_back(std::move(entry));
}

// index must be below entries_.size(); later entries move down by one. With untick, a contact's
// ticks in the popup are cleared too.
void CRecipientCtrl::Remove(std::size_t index, bool untick) {
  tagRecipientEntry& entry = entries_[index];
  if (entry.invalid != 0) --m_nInvalidCount;
  ShareForm::Show(entry.chip, false);
  if (untick && entry.kind == 1) {
    if (popup_ != nullptr) {
      tagContactItem item;
      item.groupId = entry.groupId;
      item.name = entry.text;
      item.number = entry.address;
      popup_->Tree().SetContactCheck(item, false);
      popup_->Tree().SetFrequentCheck(item, false);
    }
    if (entry.address == self_) --m_nSelfCount;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CRecipientCtrl::RemoveLast() {
  if (entries_.empty()) return;
  Remove(entries_.size() - 1, true);
  Relayout();
  ScrollToEnd();
  Relayout();
}

bool CRecipientCtrl::OnEntryClick(CtrlBase* control) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // An entry without a chip may have a null close button, which a null control would otherwise
    // match.
    if (control == nullptr || entries_[i].closeButton != control) continue;
    Remove(i, true);
    Relayout();
    return true;
  }
  return false;
}

void CRecipientCtrl::RemoveGroup(int groupId) {
  // Runs from the end because Remove erases: the entries that slide down have already been
  // checked.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].kind == 1 && entries_[i].groupId == groupId) Remove(i, false);
  }
}

void CRecipientCtrl::RemoveContact(int groupId, const std::wstring& name, const std::wstring& address) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const tagRecipientEntry& e = entries_[i];
    // Only the first exact match goes, and the loop must end here because the erase invalidates e.
    if (e.kind == 1 && e.groupId == groupId && e.text == name && e.address == address) return Remove(i, false);
  }
}

// Looks at contacts only; a typed entry with the same address does not count.
bool CRecipientCtrl::HasNumber(const std::wstring& address) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const tagRecipientEntry& e) { return e.kind == 1 && e.address == address; });
}

// Appends to out without clearing it, and includes typed addresses flagged as invalid.
void CRecipientCtrl::GetEmailAddresses(std::vector<std::wstring>& out) const {
  for (const tagRecipientEntry& e : entries_) {
    if (e.kind == 0) out.push_back(e.address);
  }
}

void CRecipientCtrl::GetPhoneNumbers(std::vector<std::wstring>& out) const {
  for (const tagRecipientEntry& e : entries_) {
    if (e.kind == 1) out.push_back(e.address);
  }
}

// Newest first: entries A, B, C, D give D, C, B.
std::vector<std::wstring> CRecipientCtrl::GetRecentForLinkHistory() const {
  std::vector<std::wstring> recent;
  for (auto e = entries_.rbegin(); e != entries_.rend() && recent.size() < 3; ++e) {
    recent.push_back(e->kind == 1 ? e->address : e->text);
  }
  return recent;
}

// Typed entries do not count toward the three, so the search goes further back past them.
std::vector<std::wstring> CRecipientCtrl::GetRecentNumbers() const {
  std::vector<std::wstring> recent;
  for (auto e = entries_.rbegin(); e != entries_.rend() && recent.size() < 3; ++e) {
    if (e->kind == 1) recent.push_back(e->address);
  }
  return recent;
}

void CRecipientCtrl::Relayout() {
  if (form_ == nullptr) return;
  CtrlBase* edit = form_->Find(L"SenderEdit");
  const DuiRect editLayout = ShareForm::Layout(edit);
  const int editWidth = editLayout.Width();
  const int editHeight = editLayout.bottom - editLayout.top;
  if (entries_.empty()) {
    ShareForm::SetEditTip(edit, kPlaceholder);
    ShareForm::SetLayout(edit, DuiRect{2, 2, 2 + editWidth, 2 + editHeight});
    ShareForm::Show(edit, true);
    return Resize(true);
  }
  // With a limit of 300 and three chips 100 wide, the first two start at 2 and 104, ending at 204.
  // The third would need 204 + 100 + 2 = 306, so it starts at 2 on the next row, with y going from
  // 2 to 26.
  int x = 0;
  int y = 2;
  bool single = true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    CtrlBase* chip = entries_[i].chip;
    const int w = ChipWidth(entries_[i].text, widthLimit_);
    int left = x + 2;
    if (i == 0) {
      left = 2;
    } else if (x + w + 2 > widthLimit_) {
      left = 2;
      y += kRowStep;
      single = false;
    }
    x = left + w;
    ShareForm::SetLayout(chip, DuiRect{left, y, left + w, y + 22});
    ShareForm::SetLayout(entries_[i].label, DuiRect{4, 0, w - 18, 22});
    ShareForm::SetLayout(entries_[i].closeButton, DuiRect{w - 18, 3, w - 2, 19});
    ShareForm::Show(chip, true);
  }
  int editLeft = x + 2;
  // At a limit of 300, chips ending at 102 leave the edit field beside them (252), while chips
  // ending at 150 send it to a new row (300).
  if (x + kEditRoom >= widthLimit_) {
    editLeft = 2;
    y += kRowStep;
    single = false;
  }
  // The limit is the container's width less 20, so the field ends at least 2 pixels inside it: in
  // a container of 320, a field starting at 104 gets at most 300 + 18 - 104 = 214 and ends at 318.
  ShareForm::SetLayout(edit, DuiRect{editLeft, y, editLeft + std::min(editWidth, widthLimit_ + 18 - editLeft),
                                     y + editHeight});
  Resize(single);
}

void CRecipientCtrl::Resize(bool singleRow) {
  // The shifts add to the current layout, so repeating them for an unchanged state would grow the
  // form on each Relayout. A third row therefore adds no height.
  if (singleRow == singleRow_) return;
  singleRow_ = singleRow;
  const int sign = singleRow ? -1 : 1;
  Shift(form_->Find(L"SenderUIForm"), 0, sign * kFormGrowth);
  Shift(form_->Find(L"SenderContainer"), 0, sign * kFormGrowth);
  for (const wchar_t* name : {L"ContentStatic", L"ContentUIForm", L"SendBtn"}) Shift(form_->Find(name), sign * kRowStep, 0);
  // Comes after the shifts, since the popup hangs below the container's new bottom edge.
  PlacePopup();
}

void CRecipientCtrl::PlacePopup() {
  if (form_ == nullptr || popup_ == nullptr || popup_->GetSafeHwnd() == nullptr) return;
  const DuiRect box = ShareForm::Rect(form_->Find(L"SenderContainer"));
  plat::ui::MoveWindow(popup_->GetSafeHwnd(), box.left - 1, box.bottom + 3, box.Width() + 2, 260, plat::TRUE);
}

// With form_ null, Relayout and PlacePopup return at once and Attach accepts a form again.
void CRecipientCtrl::Clear() {
  entries_.clear();
  m_nInvalidCount = m_nSelfCount = 0;
  form_ = nullptr;
  popup_ = nullptr;
}
