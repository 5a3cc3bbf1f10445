#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ShareDialogs/CRecipientCtrl.h"
#include "ShareDialogs/EmptyFieldBackspace.h"
#include "ShareDialogs/ShareDialogParts.h"
#include "ShareDialogs/ShareForm.h"
#include "plat/ui/Dialog.h"

class CShareFriendDlg;
struct OutLinkRequest;
struct tagContactItem;

// Reply messages the catalogue cache posts to the share-link dialog (wParam the status,
// lParam the heap OutLinkRequest, which the dialog frees).
inline constexpr plat::UINT WM_LINK_CREATED = 1169;
inline constexpr plat::UINT WM_LINK_DELETED = 1170;
inline constexpr plat::UINT WM_LINK_CODE_MADE = 1171;
inline constexpr plat::UINT WM_LINK_CODE_REMOVED = 1172;
inline constexpr plat::UINT WM_LINK_DELETED_EXISTING = 1187;

// The share links' micro-blog pages: their hosts and app keys are settings.
struct ShareLinkPages {
  std::wstring ownHost = L"v.t.lumeo.example";
  std::wstring ownKey = L"7e19b4a0d3f6528c9a41e07b5d2c8f63";
  std::wstring sinaHost = L"service.weibo.com";
  std::wstring sinaKey = L"6038247795";
  std::wstring tencentHost = L"share.v.t.qq.com";
  std::wstring tencentKey = L"357904862";
  // The e-mail domains the recipient field completes, the own one last.
  std::vector<std::wstring> mailDomains = {L"@163.com", L"@126.com", L"@qq.com",   L"@sina.com",
                                           L"@sohu.com", L"@gmail.com", L"@lumeo.example"};
};

// The share-link dialog on the skin form "ShareLinkDUI": makes a public link of one cloud
// item through the catalogue cache (new-link mode, an item id set) or shows an existing one
// (no item id); copies it with its extraction code, makes or removes the code, deletes the
// link, opens it or a micro-blog page, and on its second tab sends it by SMS and e-mail
// (ShareLinkNotify.cpp). DoModal answers IDOK when the link was deleted, else IDCANCEL.
//
// One DoModal per object. GUI thread; the parts outlive the dialog. The cache's answers
// arrive as posted messages; one that comes after the dialog ended is not delivered.
class CShareLinkDlg : public plat::ui::Dialog {
 public:
  CShareLinkDlg(const ShareDialogParts& parts, plat::HWND parent, ShareLinkPages pages = {});
  ~CShareLinkDlg() override;

  plat::ui::INT_PTR DoModal();

  std::wstring m_strFormName;
  std::wstring m_strFileName;
  std::wstring m_strItemId;
  bool m_bIsFolder = false;
  std::wstring m_strLinkId;
  std::wstring m_strLinkUrl;
  std::wstring m_strExtractCode;
  plat::HWND m_hFileMgrWnd = nullptr;

  // For tests.
  const CRecipientCtrl& Recipients() const { return *m_pRecipients; }
  CShareFriendDlg* Popup() const { return m_pFriendDlg.get(); }
  std::wstring SharePageAddress(int page) const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnOK() override {}
  void OnTimer(plat::UINT_PTR id) override;
  void OnDestroy() override;

 private:
  // The link tab.
  void OnClick(plat::skin::CtrlBase* control);
  void ShowTab(const wchar_t* page);
  void GetOutLink();
  void ShowExistingLink();
  void ShowLink(const std::wstring& url, const std::wstring& code);
  void SetLoading(bool loading);
  bool OnCacheReply(plat::UINT message, plat::WPARAM status, plat::LPARAM record);
  void OnLinkCreated(int status, OutLinkRequest& request);
  void CreateOrCanclePassword();
  void ConfirmDelete();
  void DelOutLink();
  void CopyLink();
  void OpenLink();
  void OpenSharePage(int page);
  void BuildNotifyText();

  // The notice tab (ShareLinkNotify.cpp).
  void StartContacts();
  void ContactsLoaded();
  void OnSenderEditChange(plat::skin::CtrlBase* edit);
  void AddRecipientText(const std::wstring& text);
  void AddPastedText(const std::wstring& text);
  void AddOne(const std::wstring& text);
  void LayOut();
  void ShowSuggestions();
  void ClearSuggestions();
  void HidePopups();
  void CheckRecipients();
  void ShowError(const std::wstring& text);
  void OnSendClick();
  void SendNotify();
  void ShowSendResult(int mailStatus, int smsStatus);
  void OnContactCheck(bool checked, const tagContactItem& item);
  void ToggleContacts();
  bool OnNoticeKey(plat::MSG* msg);
  void RemoveLastRecipient();
  void WatchSenderEdit();
  bool ClickOutside(const plat::MSG& msg);

  ShareDialogParts parts_;
  const plat::HWND parent_;
  const ShareLinkPages pages_;
  ShareForm form_;
  std::unique_ptr<CRecipientCtrl> m_pRecipients;
  std::unique_ptr<CShareFriendDlg> m_pFriendDlg;
  std::array<std::wstring, 3> m_strHistory;
  std::size_t m_nLastEditLen = 0;  // UTF-16 units
  EmptyFieldBackspace backspace_;
};
