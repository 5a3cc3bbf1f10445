#pragma once

#include <string>
#include <vector>

#include "plat/skin/SkinKit.h"

class CShareFriendDlg;
class ShareForm;

// One recipient of the share-link notices.
struct tagRecipientEntry {
  int kind = 0;           // 0 typed (e-mail), 1 a number (SMS), from a contact or typed
  std::wstring text;      // the chip's label
  int groupId = -1;
  std::wstring address;   // the number or e-mail address that receives the notice
  int invalid = 0;
  plat::skin::CtrlBase* chip = nullptr;
  plat::skin::CtrlBase* closeButton = nullptr;
  plat::skin::CtrlBase* label = nullptr;
};

// The recipient box of the share-link dialog: each recipient a chip (a copy of the form's
// "SenderBtn", or "SenderBtnE" when invalid) laid out in rows inside "SenderContainer" in
// front of the entry field "SenderEdit". Counts invalid recipients and those equal to the
// user's own number, keeps the contact tree's ticks in step when contacts are removed, and
// grows the owner's form by a row when the chips need a second one. GUI thread.
class CRecipientCtrl {
 public:
  static constexpr wchar_t kPlaceholder[] = L"输入手机号或邮箱地址，用逗号或回车分隔";

  explicit CRecipientCtrl(std::wstring self) : self_(std::move(self)) {}
  CRecipientCtrl(const CRecipientCtrl&) = delete;
  CRecipientCtrl& operator=(const CRecipientCtrl&) = delete;

  // Once: the owner's form and contact pop-up (both outlive the box until Clear).
  void Attach(ShareForm& form, CShareFriendDlg* popup);
  bool Attached() const { return form_ != nullptr; }

  void AddTyped(const std::wstring& text, bool relayout);
  void AddContact(int groupId, const std::wstring& name, const std::wstring& address);
  void RemoveLast();
  // Removes the recipient whose remove button was clicked; false for another control.
  bool OnEntryClick(plat::skin::CtrlBase* control);
  void RemoveGroup(int groupId);
  void RemoveContact(int groupId, const std::wstring& name, const std::wstring& address);

  bool HasNumber(const std::wstring& address) const;
  void GetEmailAddresses(std::vector<std::wstring>& out) const;
  void GetPhoneNumbers(std::vector<std::wstring>& out) const;
  std::vector<std::wstring> GetRecentForLinkHistory() const;
  std::vector<std::wstring> GetRecentNumbers() const;
  const std::vector<tagRecipientEntry>& Entries() const { return entries_; }

  void Relayout();
  void ScrollToEnd() {}  // the container shows its rows without scrolling
  // Places the contact pop-up under "SenderContainer".
  void PlacePopup();
  void Clear();

  int m_nSelfCount = 0;
  int m_nInvalidCount = 0;

 private:
  void Append(tagRecipientEntry entry);
  void Remove(std::size_t index, bool untick);
  void Resize(bool singleRow);
  void ClearPlaceholder();

  const std::wstring self_;
  ShareForm* form_ = nullptr;
  CShareFriendDlg* popup_ = nullptr;
  std::vector<tagRecipientEntry> entries_;
  int widthLimit_ = 0;
  bool singleRow_ = true;
  int cloned_ = 0;
};
