#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Contacts/ContactRecords.h"
#include "ShareDialogs/ShareDialogParts.h"
#include "ShareDialogs/ShareForm.h"
#include "plat/ui/Dialog.h"

class CShareFriendDlg;
struct tagShrInfo;
struct tagGetShareInfoRsp;

// The folder-sharing dialog on the skin form "DocShareDUI" (the video player's
// "DocShareDUI-Copy"): shares one cloud file or folder with members, or manages the members
// of an item already shared. Members come from the number field (split at ","), its search
// list or the contact pop-up; each is a row of "ShareListView", invalid ones (no mobile
// number, or the user's own) marked and blocking the confirmation. The confirmation sends
// the invitations in batches of 50 (removals too, in manage mode), shows one notice for
// their outcome, records the item's shared state and ends the dialog; an emptied list in
// manage mode cancels the whole share after a question.
//
// One DoModal per object. GUI thread; the parts outlive the dialog. The member load's
// callback runs on a service thread and reaches the dialog only by message.
class CShareFileDlg : public plat::ui::Dialog {
 public:
  static constexpr int kMaxMembers = 200;

  CShareFileDlg(const ShareDialogParts& parts, plat::HWND parent);
  ~CShareFileDlg() override;

  void SetForm(const std::wstring& form) { formName_ = form; }
  void SetItem(const std::wstring& id, const std::wstring& name, bool folder, bool manage);
  // Creates the dialog and runs it modally; -1 when the form is missing.
  plat::ui::INT_PTR DoModal();

  // For tests: the member rows' numbers and invalid flags.
  const std::vector<tagContactItem>& Members() const { return members_; }
  CShareFriendDlg* Popup() const { return popup_.get(); }
  int InvalidCount() const { return invalidCount_; }

  // Adds a member row for the record unless its number is a row already.
  void AddMember(tagContactItem member);

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnOK() override {}
  void OnTimer(plat::UINT_PTR id) override;
  void OnDestroy() override;

 private:
  // Members (ShareFileMembers.cpp).
  void StartContacts();
  void ContactsLoaded();
  void AddTyped();
  void Search();
  void OnListClick(const plat::skin::DuiListEvent& event);
  void RemoveRow(std::size_t row);
  void PickSearchRow(int row);
  void OnContactCheck(bool checked, const tagContactItem& item);
  void RemoveWhere(bool group, const tagContactItem& item);
  void ShowMemberRow(std::size_t row);
  void Refresh();
  void UpdateCount();
  bool CheckInvalid();
  void HideSearch();
  void TogglePopup();
  void MoveSelection(bool down);
  bool ClickOutside(plat::MSG* msg);
  void Notice(const std::wstring& text, const wchar_t* caption);

  // Requests (ShareFileRequests.cpp).
  void LoadMembers();
  static void ShareInfoCallback(int status, const tagGetShareInfoRsp& reply, void* userData);
  void OnShareInfoData(int status, const std::vector<tagShrInfo>* list);
  void OnShareInfoDone(int status);
  void ShowLoadedMembers();
  void Confirm();
  void InviteMembers();
  void CancelWholeShare();
  void SetSharedState(bool shared);

  void OnClick(plat::skin::CtrlBase* control);
  void OnEditChange(plat::skin::CtrlBase* edit);
  std::wstring SearchText() const;

  ShareDialogParts parts_;
  const plat::HWND parent_;
  std::wstring formName_ = L"DocShareDUI";
  std::wstring itemId_;
  std::wstring itemName_;
  bool folder_ = false;
  bool manage_ = false;
  ShareForm form_;
  std::vector<tagContactItem> members_;  // one per row of "ShareListView"; selected = invalid
  std::vector<tagContactItem> search_;   // one per row of "SearchListView"
  int invalidCount_ = 0;
  std::unique_ptr<CShareFriendDlg> popup_;
  std::vector<std::wstring> existing_;
  std::vector<std::wstring> removed_;
  bool busy_ = false;
  int loadStatus_ = 0;
};
