// The share-link dialog's second tab: recipients typed, pasted, suggested or ticked in the
// contact pop-up, their checks, and the link sent to them by SMS and e-mail.
#include <algorithm>

#include "Contacts/CAddress.h"
#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/CShareLinkDlg.h"
#include "ShareDialogs/ContactHistory.h"
#include "ShareDialogs/IShareHost.h"
#include "ShareDialogs/IShareService.h"
#include "ShareDialogs/IShareSettings.h"
#include "ShareDialogs/RecipientText.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

// Started by StartContacts when the address book isn't ready, and stopped in ContactsLoaded.
constexpr plat::UINT_PTR kLinkContactsTimer = 28;
// 50 entries pass and the 51st blocks sending. The number is also written out in the message of
// CheckRecipients, so the two change together.
constexpr std::size_t kMaxRecipients = 50;
constexpr std::size_t kMaxSuggestions = 7;
// ShowSendResult compares the SMS status with this value too, not just the mail status.
constexpr int kMailLimitReached = 208000402;
constexpr int kMailSameUser = 208000500;

}  // namespace

// Builds the contact pop-up and fills it from the address book. A book that isn't ready leaves the
// tree in its loading state, and a 100 ms timer then drives ContactsLoaded until the contacts are
// there.
void CShareLinkDlg::StartContacts() {
  m_pFriendDlg = std::make_unique<CShareFriendDlg>(
      [this](const std::wstring& text) { parts_.host->MessageBox(GetSafeHwnd(), text, L"提示", 1, 0x20); });
  if (!m_pFriendDlg->Create(GetSafeHwnd(), plat::ui::RECT{0, 0, 440, 260}, GetSafeHwnd(), 1)) return;
  CAddress* address = parts_.address;
  if (address != nullptr && parts_.settings != nullptr) {
    if (address->Loaded() && !address->Failed()) {
      m_pFriendDlg->FillContacts(*address, *parts_.settings);
    } else {
      // Loaded() here means a load that ended in failure, since the branch above took the good
      // ones. A load still running isn't started again.
      if (address->Loaded()) address->Refresh();
      m_pFriendDlg->Tree().SetLoading(true);
      plat::SetTimer(GetSafeHwnd(), kLinkContactsTimer, 100);
    }
  }
  for (int i = 0; i < 3 && parts_.settings != nullptr; ++i) {
    // The stored history counts from 1 and the array from 0, so entry 1 lands in m_strHistory[0].
    m_strHistory[static_cast<std::size_t>(i)] = history::Read(*parts_.settings, history::kShareLinkSection, i + 1);
  }
}

// Returns with the timer still running while the load goes on. The timer is set only when address
// and settings exist, which is why settings isn't tested here.
void CShareLinkDlg::ContactsLoaded() {
  if (parts_.address == nullptr || !parts_.address->Loaded()) return;
  plat::KillTimer(GetSafeHwnd(), kLinkContactsTimer);
  m_pFriendDlg->LoadingDone(*parts_.address, *parts_.settings);
}

// Sorts a change of the field into four cases: empty, pasted, ended by a separator, or still being
// typed. The paste test comes before the separator test, so a pasted list that ends in a comma is
// still split into its parts.
void CShareLinkDlg::OnSenderEditChange(CtrlBase* edit) {
  if (edit != form_.Find(L"SenderEdit")) return;
  const std::wstring text = recipient::Trim(ShareForm::Text(edit));
  if (text.empty()) return HidePopups();
  const std::size_t length = plat::Utf16Length(text);
  // A paste is recognised by a jump in length: after 3 units, a text of 14 (more than 3 + 10) is
  // split as a list, while one of 13 still counts as typing.
  if (length > m_nLastEditLen + 10) {
    m_nLastEditLen = 0;
    ShareForm::SetText(edit, L"");
    return AddPastedText(text);
  }
  m_nLastEditLen = length;
  if (text.back() == L',' || text.back() == L';') return AddRecipientText(recipient::Trim(text.substr(0, text.size() - 1)));
  // ShowSuggestions appends its rows, so without this the rows of the previous keystroke would
  // stay above the new ones.
  ClearSuggestions();
  ShowSuggestions();
}

// Sends text that is no mobile number to the list as typed. A number found in the address book is
// added under its contact's name and group, and its boxes in the pop-up are ticked so that both
// views agree.
void CShareLinkDlg::AddOne(const std::wstring& text) {
  if (!recipient::IsMobileNumber(text)) return m_pRecipients->AddTyped(text, false);
  tagContactItem contact;
  if (parts_.address != nullptr && parts_.address->FindContactByNumber(text, contact)) {
    if (m_pFriendDlg) {
      m_pFriendDlg->Tree().SetContactCheck(contact, true);
      m_pFriendDlg->Tree().SetFrequentCheck(contact, true);
    }
  } else {
    // A number without a contact gets group -1 and stands as its own name.
    contact.groupId = -1;
    contact.name = text;
  }
  m_pRecipients->AddContact(contact.groupId, contact.name, text);
}

void CShareLinkDlg::AddRecipientText(const std::wstring& text) {
  HidePopups();
  if (text.empty()) return;
  AddOne(text);
  LayOut();
}

// Adds the parts one by one but calls LayOut once at the end, so a long paste is laid out and
// checked a single time.
void CShareLinkDlg::AddPastedText(const std::wstring& text) {
  HidePopups();
  for (const std::wstring& part : recipient::SplitRecipients(text, L',', L';')) AddOne(part);
  LayOut();
}

// Closes each addition: empties the field, shows the end of the list and refreshes the error text.
// With the length back at 0, the next text of 11 units or more counts as a paste. Text half typed
// when a contact is ticked is dropped here too.
void CShareLinkDlg::LayOut() {
  m_nLastEditLen = 0;
  ShareForm::SetText(form_.Find(L"SenderEdit"), L"");
  m_pRecipients->Relayout();
  m_pRecipients->ScrollToEnd();
  m_pRecipients->Relayout();
  CheckRecipients();
}

// Offers matches from the history first, then fills up to seven rows with the typed name joined to
// the mail domains.
void CShareLinkDlg::ShowSuggestions() {
  CtrlBase* list = form_.Find(L"SearchListView");
  if (list == nullptr) return;
  const std::wstring typed = recipient::Trim(ShareForm::Text(form_.Find(L"SenderEdit")));
  // "ann@ex" gives "ann", and text without "@" is kept whole. The "@" is cut off here, so the
  // entries of mailDomains have to bring their own.
  const std::wstring prefix = typed.substr(0, typed.find(L'@'));
  std::vector<std::wstring> texts;
  for (const std::wstring& old : m_strHistory) recipient::AddHistoryMatch(prefix, old, texts);
  for (const std::wstring& domain : pages_.mailDomains) {
    if (texts.size() >= kMaxSuggestions) break;
    texts.push_back(prefix + domain);
  }
  // The loop above limits just the domains; the history matches alone may already be more than
  // seven.
  if (texts.size() > kMaxSuggestions) texts.resize(kMaxSuggestions);
  for (const std::wstring& text : texts) {
    const int row = ShareForm::Select(list)->ListInsertRow(-1, L"");
    ShareForm::SetText(ShareForm::InRow(list, row, L"NameStatic"), text);
  }
  CtrlBase* form = form_.Find(L"SearchUIForm");
  const DuiRect box = ShareForm::Layout(form_.Find(L"SenderUIForm"));
  // The list hangs 2 below the recipient box and grows by 24 a row: three rows reach from bottom +
  // 2 to bottom + 75.
  ShareForm::SetLayout(form, DuiRect{box.left, box.bottom + 2, box.right - 30,
                                     box.bottom + 3 + 24 * static_cast<int>(texts.size())});
  ShareForm::Show(form, true);
}

void CShareLinkDlg::ClearSuggestions() {
  if (CtrlBase* list = form_.Find(L"SearchListView")) ShareForm::Select(list)->ListClear();
}

void CShareLinkDlg::HidePopups() {
  if (m_pFriendDlg && plat::ui::IsWindowVisible(m_pFriendDlg->GetSafeHwnd())) {
    plat::ui::ShowWindow(m_pFriendDlg->GetSafeHwnd(), plat::ui::SW_HIDE);
  }
  ShareForm::Show(form_.Find(L"SearchUIForm"), false);
}

// Shows one error at a time, the first that applies: with 51 entries of which one is invalid, the
// user reads about the count. The error text disappears once none of the three applies.
void CShareLinkDlg::CheckRecipients() {
  if (m_pRecipients->Entries().size() > kMaxRecipients) return ShowError(L"邮箱或手机数超过50，请重新输入");
  if (m_pRecipients->m_nSelfCount > 0) return ShowError(L"不能分享给自己");
  if (m_pRecipients->m_nInvalidCount > 0) return ShowError(L"请输入正确的手机号或邮箱地址");
  ShareForm::Show(form_.Find(L"ErrorStatic"), false);
}

void CShareLinkDlg::ShowError(const std::wstring& text) {
  CtrlBase* error = form_.Find(L"ErrorStatic");
  ShareForm::SetText(error, text);
  const DuiRect send = ShareForm::Layout(form_.Find(L"SendBtn"));
  // The message moves to the height of the send button but keeps its own left and right edges.
  DuiRect layout = ShareForm::Layout(error);
  layout.top = send.top;
  layout.bottom = send.bottom;
  ShareForm::SetLayout(error, layout);
  ShareForm::Show(error, true);
}

// Text still in the field is turned into a recipient first and nothing is sent by that click. The
// user sees the entry, and any error about it, before clicking again.
void CShareLinkDlg::OnSendClick() {
  const std::wstring typed = recipient::Trim(ShareForm::Text(form_.Find(L"SenderEdit")));
  if (!typed.empty()) return AddRecipientText(typed);
  if (!m_pRecipients->Entries().empty()) return SendNotify();
  ShowError(L"请输入要分享的手机号或邮箱。");
}

// Sends the link by mail and then by SMS, each only when it has recipients. Both are tried even if
// the mail fails, and the dialog closes only when neither reports an error.
void CShareLinkDlg::SendNotify() {
  // Returns without a message of its own, because CheckRecipients puts one up when entries are
  // added.
  if (m_pRecipients->m_nInvalidCount > 0 || m_pRecipients->Entries().size() > kMaxRecipients) return;
  if (parts_.service->CheckNetState() == 0) return ShowError(L"网络不给力，请稍后再试！");
  tagSendNotifyEmailReq mail;
  m_pRecipients->GetEmailAddresses(mail.recvEmail);
  // Stays 0 when there is no mail recipient, so a channel that wasn't used counts as a success
  // below.
  int mailStatus = 0;
  if (!mail.recvEmail.empty()) {
    mail.account = parts_.host->Account();
    mail.type = 1;
    mail.linkID = m_strLinkId;
    mailStatus = parts_.service->SendNotifyEmail(mail);
  }
  tagSendNotifySMSReq sms;
  m_pRecipients->GetPhoneNumbers(sms.recvMSISDN);
  int smsStatus = 0;
  if (!sms.recvMSISDN.empty()) {
    sms.account = parts_.host->Account();
    sms.type = 1;
    sms.linkID = m_strLinkId;
    smsStatus = parts_.service->SendNotifySMS(sms);
  }
  ShowSendResult(mailStatus, smsStatus);
  history::Update(*parts_.settings, history::kShareLinkSection, m_pRecipients->GetRecentForLinkHistory());
  history::Update(*parts_.settings, history::kContactSection, m_pRecipients->GetRecentNumbers());
  if (mailStatus == 0 && smsStatus == 0) OnCancel();
}

// Picks one message for two results, with the known mail codes ahead of the SMS limit. A mail code
// without its own text gives way to the SMS limit if that was reached; otherwise the host is asked
// for the text of the mail error.
void CShareLinkDlg::ShowSendResult(int mailStatus, int smsStatus) {
  if (mailStatus == 0 && smsStatus == 0) return;
  if (mailStatus == kMailLimitReached) return ShowError(L"您今天的免费分享邮件已经发送完，部分邮件发送不成功。");
  if (mailStatus == kMailSameUser) return ShowError(L"对同一用户发送超出限制，暂时不能使用该功能，请隔天再试!");
  if (smsStatus == kMailLimitReached) return ShowError(L"您今天的免费短信已经发送完，部分信息发送不成功。");
  const std::wstring text = parts_.host->NoticeErrorText(mailStatus != 0 ? mailStatus : smsStatus);
  ShowError(text.empty() ? L"系统异常，请稍后再试！" : text);
}

// Carries a tick in the contact pop-up over to the recipient list. Ticking a group (kind 2) adds
// its members under the group's id, the same id that RemoveGroup receives when the tick is taken
// away.
void CShareLinkDlg::OnContactCheck(bool checked, const tagContactItem& item) {
  if (checked && item.kind == 2) {
    tagContactGroup group;
    if (parts_.address != nullptr && parts_.address->FindGroup(item.groupId, group)) {
      for (const tagContactItem& contact : group.contacts) {
        // A member whose number is already listed, perhaps typed earlier, isn't entered twice.
        if (!m_pRecipients->HasNumber(contact.number)) m_pRecipients->AddContact(item.groupId, contact.name, contact.number);
      }
    }
  } else if (checked) {
    m_pRecipients->AddContact(item.groupId, item.name, item.number);
  } else if (item.kind == 2) {
    m_pRecipients->RemoveGroup(item.groupId);
  } else {
    m_pRecipients->RemoveContact(item.groupId, item.name, item.number);
  }
  LayOut();
}

void CShareLinkDlg::ToggleContacts() {
  if (!m_pFriendDlg) return;
  const plat::HWND popup = m_pFriendDlg->GetSafeHwnd();
  if (plat::ui::IsWindowVisible(popup)) {
    plat::ui::ShowWindow(popup, plat::ui::SW_HIDE);
    return;
  }
  // Attached and placed while still hidden, so that the pop-up doesn't appear in one spot and then
  // jump.
  m_pRecipients->Attach(form_, m_pFriendDlg.get());
  m_pRecipients->PlacePopup();
  plat::ui::ShowWindow(popup, plat::ui::SW_SHOW);
  ShareForm::Show(form_.Find(L"SearchUIForm"), false);
}

// Enter returns true even when MailForm is hidden and nothing is added. The arrow keys return
// false also after they moved the highlight.
bool CShareLinkDlg::OnNoticeKey(plat::MSG* msg) {
  CtrlBase* list = form_.Find(L"SearchListView");
  const bool suggesting = ShareForm::Visible(form_.Find(L"SearchUIForm"));
  if (msg->wParam == plat::ui::VK_RETURN) {
    if (!ShareForm::Visible(form_.Find(L"MailForm"))) return true;
    // A highlighted suggestion wins over the typed text; -1 means that the field's own text is
    // taken.
    const int row = suggesting && list != nullptr ? ShareForm::Select(list)->ListHighlight() : -1;
    AddRecipientText(row >= 0 ? ShareForm::Text(ShareForm::InRow(list, row, L"NameStatic"))
                              : recipient::Trim(ShareForm::Text(form_.Find(L"SenderEdit"))));
    return true;
  }
  if ((msg->wParam == plat::ui::VK_UP || msg->wParam == plat::ui::VK_DOWN) && suggesting && list != nullptr) {
    IDUIControlBase* control = ShareForm::Select(list);
    // From -1, Down goes to row 0 and Up gives -2, which is ignored. The highlight stops at both
    // ends and doesn't wrap.
    const int next = control->ListHighlight() + (msg->wParam == plat::ui::VK_DOWN ? 1 : -1);
    if (next >= 0 && next < control->ListCount()) control->ListSetHighlight(next);
  }
  return false;
}

// Backspace in the empty field takes the last entry (the edit reports no change for it).
void CShareLinkDlg::RemoveLastRecipient() {
  if (m_pRecipients->Entries().empty()) return;
  m_pRecipients->RemoveLast();
  // Going from 51 entries to 50 has to take the error away again.
  CheckRecipients();
}

void CShareLinkDlg::WatchSenderEdit() {
  const DuiRect r = ShareForm::Rect(form_.Find(L"SenderEdit"));
  backspace_.Watch(Widget(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Closes at most one pop-up a click, the contact window before the suggestions, and returns true
// only when it closed one.
bool CShareLinkDlg::ClickOutside(const plat::MSG& msg) {
  const plat::POINT point = ShareForm::ScreenPoint(msg);
  if (m_pFriendDlg && plat::ui::IsWindowVisible(m_pFriendDlg->GetSafeHwnd())) {
    plat::ui::RECT box{};
    plat::ui::GetWindowRect(m_pFriendDlg->GetSafeHwnd(), &box);
    const bool inBox = point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
    // The contact button is left out: if the pop-up were hidden here, a ToggleContacts for the
    // same click would find it closed and open it again.
    if (!inBox && !ShareForm::Contains(GetSafeHwnd(), form_.Find(L"ContactBtn"), point)) {
      plat::ui::ShowWindow(m_pFriendDlg->GetSafeHwnd(), plat::ui::SW_HIDE);
      return true;
    }
  }
  CtrlBase* search = form_.Find(L"SearchUIForm");
  if (!ShareForm::Visible(search) || ShareForm::Contains(GetSafeHwnd(), search, point)) return false;
  ShareForm::Show(search, false);
  return true;
}
