/*
 * Drives the share-link dialog: it requests a link or shows one it was given, adds or removes the
 * extraction code, deletes the link, and offers it for copying, notices and web share pages. Link
 * operations are asynchronous: an OutLinkRequest naming this window and a reply message goes to
 * the cache, and WindowProc offers each message to OnCacheReply before its own handling. ShowLink
 * stores the address and code and refreshes the controls and notice text built from them. An empty
 * m_strItemId means the link existed before the dialog.
 */
#include "ShareDialogs/CShareLinkDlg.h"

#include <cstdio>

#include "Cache/Manager/OutLinkRequest.h"
#include "Log/Log.h"
#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/IShareCache.h"
#include "ShareDialogs/IShareHost.h"
#include "ShareDialogs/RecipientText.h"
#include "plat/Utf16Units.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::UINT_PTR kCopiedTimer = 1;
constexpr plat::ui::RECT kShareLinkRect{0, 0, 520, 420};
constexpr std::size_t kShareTextLimit = 259;  // UTF-16 units: the page texts are built in 260
const wchar_t* const kMakeCode = L"生成提取密码";
const wchar_t* const kRemoveCode = L"取消提取密码";

}  // namespace

CShareLinkDlg::CShareLinkDlg(const ShareDialogParts& parts, plat::HWND parent, ShareLinkPages pages)
    : parts_(parts),
      parent_(parent),
      pages_(std::move(pages)),
      m_pRecipients(std::make_unique<CRecipientCtrl>(parts.host != nullptr ? parts.host->Account() : L"")),
      backspace_([this] { RemoveLastRecipient(); }) {}

// Destroys the window here so that OnDestroy of this class still runs, with the recipient box and
// form alive.
CShareLinkDlg::~CShareLinkDlg() { DestroyWindow(); }

plat::ui::INT_PTR CShareLinkDlg::DoModal() {
  if (!CreateEx(0, L"#32770", L"", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kShareLinkRect, parent_)) return -1;
  return RunModal();
}

plat::LRESULT CShareLinkDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (OnCacheReply(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_DUI_CLICK:
      OnClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_DUI_EDITCHANGE:
      if (wParam != 0 && lParam == 0) OnSenderEditChange(reinterpret_cast<CtrlBase*>(wParam));
      return 1;
    case WM_DUI_LISTEVENT: {
      const auto* event = reinterpret_cast<const DuiListEvent*>(wParam);
      if (event != nullptr && event->code == DUI_LIST_CLICK && event->list == form_.Find(L"SearchListView")) {
        // The recipient comes from the name text shown in the clicked row.
        AddRecipientText(ShareForm::Text(ShareForm::InRow(event->list, event->index, L"NameStatic")));
      }
      return 0;
    }
    case WM_CONTACT_CHECK: {
      // Ownership of the record arrives with the message, and it is freed when this case ends.
      const std::unique_ptr<tagContactItem> item(reinterpret_cast<tagContactItem*>(lParam));
      if (item) OnContactCheck(wParam != 0, *item);
      return 1;
    }
    case WM_RECIPIENT_COUNT:
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = static_cast<int>(m_pRecipients->Entries().size());
      return 1;
    case plat::WM_HELP:
      return plat::TRUE;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

int CShareLinkDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  // The default form is used only when no form name was set before DoModal.
  const std::wstring name = m_strFormName.empty() ? L"ShareLinkDUI" : m_strFormName;
  if (parts_.host == nullptr || !form_.Attach(parts_.host->SkinObject(), name, GetSafeHwnd())) return -1;
  ShareForm::SetEditTip(form_.Find(L"SenderEdit"), CRecipientCtrl::kPlaceholder);
  ShareForm::SetEditMenuTexts(form_.Find(L"SenderEdit"));
  if (CtrlBase* tab = form_.Find(L"LinkTab")) ShareForm::Select(tab)->SelectRadio();
  return 0;
}

plat::BOOL CShareLinkDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // Loading starts before either branch: ShowExistingLink ends it at once, while a requested link
  // keeps it until OnLinkCreated.
  SetLoading(true);
  if (!m_strItemId.empty()) {
    GetOutLink();
  } else {
    ShowExistingLink();
  }
  ShareForm::SetText(form_.Find(L"FileNameSharedStatic"), L"分享 " + m_strFileName);
  plat::ui::SetWindowText(GetSafeHwnd(), L"分享 " + m_strFileName);
  ShareForm::Show(form_.Find(L"CopySuccessStatic"), false);
  StartContacts();
  MGR_LOG(CLog::kInfo, L"CShareLinkDlg::OnInitDialog", L"外链窗口初始化成功！");
  plat::ui::CenterWindow(GetSafeHwnd(), plat::IsWindow(parent_) ? parent_ : nullptr);
  return plat::TRUE;
}

void CShareLinkDlg::OnDestroy() {
  plat::KillTimer(GetSafeHwnd(), kCopiedTimer);
  // The chips are controls inside the form, so they are cleared while it is still attached.
  m_pRecipients->Clear();
  form_.Forget();
  Dialog::OnDestroy();
}

void CShareLinkDlg::OnTimer(plat::UINT_PTR id) {
  if (id == kCopiedTimer) {
    ShareForm::Show(form_.Find(L"CopySuccessStatic"), false);
    // Makes the timer one-shot; otherwise it would fire every three seconds.
    plat::KillTimer(GetSafeHwnd(), kCopiedTimer);
    return;
  }
  if (id == 28) return ContactsLoaded();
  Dialog::OnTimer(id);
}

void CShareLinkDlg::OnClick(CtrlBase* control) {
  if (control == nullptr) return;
  auto is = [&](const wchar_t* name) { return control == form_.Find(name); };
  if (is(L"CloseBtn") || is(L"CancelBtn")) return OnCancel();
  if (is(L"CreateExtractPaswordButtonButton")) return CreateOrCanclePassword();
  if (is(L"CopyButton")) return CopyLink();
  if (is(L"DeleteLinkButton")) return ConfirmDelete();
  if (is(L"LinkStatic")) return OpenLink();
  if (is(L"LinkTab")) return ShowTab(L"LinkForm");
  if (is(L"MailTab")) {
    ShowTab(L"MailForm");
    m_pRecipients->Attach(form_, m_pFriendDlg.get());
    return WatchSenderEdit();
  }
  if (is(L"BlogTab")) return ShowTab(L"BlogForm");
  if (is(L"veltraneBtn")) return OpenSharePage(0);
  if (is(L"sinaBtn")) return OpenSharePage(1);
  if (is(L"tencentBtn")) return OpenSharePage(2);
  if (is(L"SendBtn")) return OnSendClick();
  if (is(L"ContactBtn")) return ToggleContacts();
  // Stops here so that a click in the entry field is not offered to the recipient box as a remove
  // button.
  if (is(L"SenderEdit")) return;
  // A control not named above may be a chip's remove button; the recipients are checked again only
  // if one was removed.
  if (m_pRecipients->OnEntryClick(control)) CheckRecipients();
}

void CShareLinkDlg::ShowTab(const wchar_t* page) {
  for (const wchar_t* name : {L"LinkForm", L"MailForm", L"BlogForm"}) {
    ShareForm::Show(form_.Find(name), std::wstring(name) == page);
  }
  // The loading form is not one of the three pages, so it has to be hidden separately when another
  // page than the link page opens.
  if (std::wstring(page) != L"LinkForm") ShareForm::Show(form_.Find(L"LoadingForm"), false);
  HidePopups();
}

void CShareLinkDlg::SetLoading(bool loading) {
  ShareForm::Show(form_.Find(L"LoadingForm"), loading);
  // The delete button is the inverse of the loading form, so a new link cannot be deleted before
  // OnLinkCreated has stored its id.
  ShareForm::Show(form_.Find(L"DeleteLinkButton"), !loading);
}

// Requests a link for the single item, which goes into the file or the folder list according to
// m_bIsFolder while the other list stays empty.
void CShareLinkDlg::GetOutLink() {
  auto request = std::make_unique<OutLinkRequest>();
  request->replyWindow = GetSafeHwnd();
  request->replyMessage = static_cast<std::int32_t>(WM_LINK_CREATED);
  std::vector<std::wstring> files, folders;
  (m_bIsFolder ? folders : files).push_back(m_strItemId);
  MGR_LOG(CLog::kInfo, L"CShareLinkDlg::GetOutLink", L"获取外链接口数据");
  // The cache owns the request only after returning 0, and the pointer then comes back in the
  // reply's lParam. On any other result the unique_ptr frees it here. The other two cache calls
  // follow the same rule.
  if (parts_.cache != nullptr && parts_.cache->CreateOutLink(request.get(), files, folders) == 0) request.release();
}

void CShareLinkDlg::ShowExistingLink() {
  ShowLink(m_strLinkUrl, m_strExtractCode);
  SetLoading(false);
}

// An empty code means a link without an extraction code. The button caption set here doubles as
// state, since CreateOrCanclePassword reads it back. Callers may pass the fields themselves, as
// assigning a wstring to itself leaves it unchanged. BuildNotifyText comes last because it reads
// both fields.
void CShareLinkDlg::ShowLink(const std::wstring& url, const std::wstring& code) {
  m_strLinkUrl = url;
  m_strExtractCode = code;
  ShareForm::SetText(form_.Find(L"LinkStatic"), url);
  ShareForm::SetText(form_.Find(L"CopyButton"), code.empty() ? L"复制链接" : L"复制链接及密码");
  ShareForm::SetText(form_.Find(L"CreateExtractPaswordButtonButton"), code.empty() ? kMakeCode : kRemoveCode);
  ShareForm::SetText(form_.Find(L"ExtractPaswordEditCtrl"), code);
  BuildNotifyText();
}

// The cache's answers; each record is freed here, whatever the status.
bool CShareLinkDlg::OnCacheReply(plat::UINT message, plat::WPARAM wParam, plat::LPARAM record) {
  if (message != WM_LINK_CREATED && message != WM_LINK_DELETED && message != WM_LINK_CODE_MADE &&
      message != WM_LINK_CODE_REMOVED && message != WM_LINK_DELETED_EXISTING) {
    return false;
  }
  const std::unique_ptr<OutLinkRequest> request(reinterpret_cast<OutLinkRequest*>(record));
  const int status = static_cast<int>(wParam);
  if (message == WM_LINK_CREATED) {
    if (request) OnLinkCreated(status, *request);
  } else if (message == WM_LINK_DELETED || message == WM_LINK_DELETED_EXISTING) {
    // A deletion reply ends the dialog either way: through OnOK on success, otherwise through the
    // error box and OnCancel.
    if (status == 0) {
      Dialog::OnOK();
    } else {
      parts_.host->ShowErrorBox(status, GetSafeHwnd());
      OnCancel();
    }
  } else if (status != 0) {
    parts_.host->ShowErrorBox(status, GetSafeHwnd());
  } else {
    // The address stays as it was. A removed code, or a made code without a record, is shown as an
    // empty one.
    ShowLink(m_strLinkUrl, message == WM_LINK_CODE_MADE && request ? request->resultText : std::wstring());
  }
  return true;
}

void CShareLinkDlg::OnLinkCreated(int status, OutLinkRequest& request) {
  // Status 0 without links counts as a failure too and is reported as -1, so the error box does
  // not receive 0.
  if (status != 0 || request.links.empty()) {
    parts_.host->ShowErrorBox(status != 0 ? status : -1, GetSafeHwnd());
    return OnCancel();
  }
  // One item was requested, so the first link is the one to show.
  const tagOutLinkResOne& link = request.links.front();
  m_strLinkId = link.linkID;
  ShowLink(link.linkUrl, link.passwd);
  SetLoading(false);
}

void CShareLinkDlg::CreateOrCanclePassword() {
  const std::wstring caption = ShareForm::Text(form_.Find(L"CreateExtractPaswordButtonButton"));
  // The button caption decides the direction: kMakeCode sends 2 and is answered by
  // WM_LINK_CODE_MADE, kRemoveCode sends 1 and is answered by WM_LINK_CODE_REMOVED. With any other
  // caption nothing is sent.
  const bool make = caption == kMakeCode;
  if (!make && caption != kRemoveCode) return;
  auto request = std::make_unique<OutLinkRequest>();
  request->replyWindow = GetSafeHwnd();
  request->replyMessage = static_cast<std::int32_t>(make ? WM_LINK_CODE_MADE : WM_LINK_CODE_REMOVED);
  if (make) MGR_LOG(CLog::kInfo, L"CShareLinkDlg::CreateOrCanclePassword", L"获取生成提取密码接口数据");
  if (parts_.cache != nullptr && parts_.cache->ModifyOutLink(request.get(), m_strLinkId, make ? 2 : 1, m_strFileName) == 0) {
    request.release();
  }
}

void CShareLinkDlg::ConfirmDelete() {
  const int answer = parts_.host->MessageBox(GetSafeHwnd(), L"其他人将无法访问该文件的分享链接，确定要取消分享吗？",
                                             L"取消分享", 2, 0x10);
  if (answer != 1) return;
  // With no address on show there is no link to delete, so the dialog just cancels.
  if (ShareForm::Text(form_.Find(L"LinkStatic")).empty()) return OnCancel();
  DelOutLink();
}

void CShareLinkDlg::DelOutLink() {
  auto request = std::make_unique<OutLinkRequest>();
  request->replyWindow = GetSafeHwnd();
  // A set item id means the link was requested by this dialog. A link that existed before is
  // answered by a different message, and its request also names m_hFileMgrWnd as second window.
  const bool fresh = !m_strItemId.empty();
  request->replyMessage = static_cast<std::int32_t>(fresh ? WM_LINK_DELETED : WM_LINK_DELETED_EXISTING);
  if (!fresh) request->secondWindow = m_hFileMgrWnd;
  MGR_LOG(CLog::kInfo, L"CShareLinkDlg::DelOutLink", L"获取删除外链接口数据");
  if (parts_.cache != nullptr && parts_.cache->DeleteOutLink(request.get(), m_strLinkId, m_strItemId) == 0) {
    request.release();
  }
}

void CShareLinkDlg::CopyLink() {
  if (ShareForm::Text(form_.Find(L"LinkStatic")).empty()) return;
  // The address and two spaces come first; the label and code follow only when the code field has
  // text.
  std::wstring text = m_strLinkUrl + L"  ";
  const std::wstring code = ShareForm::Text(form_.Find(L"ExtractPaswordEditCtrl"));
  if (!code.empty()) text += L"提取密码：" + code;
  parts_.host->SetClipboardText(text);
  ShareForm::Show(form_.Find(L"CopySuccessStatic"), true);
  // Copying again within the three seconds restarts the same timer, so the notice stays for three
  // seconds after the last copy.
  plat::SetTimer(GetSafeHwnd(), kCopiedTimer, 3000);
}

void CShareLinkDlg::OpenLink() {
  const std::wstring url = ShareForm::Text(form_.Find(L"LinkStatic"));
  if (!url.empty()) parts_.host->OpenWebAddress(url);
}

// Each prefix ends in an open text parameter, so the encoded message and code must follow it
// directly, before linkKey starts the next parameter. Pages 0 and 1 have their own branches; any
// other value takes the third.
std::wstring CShareLinkDlg::SharePageAddress(int page) const {
  // Cut before encoding, so the limit counts plain UTF-16 units and no escape sequence is split.
  // The fixed words take 30 units, so a name of up to 229 fits whole; a longer one first costs the
  // end of the sentence.
  const std::wstring message(
      plat::CutToUtf16Units(L"我通过@LumeoOrvane 分享了“" + m_strFileName + L"”，赶快来下载吧 !", kShareTextLimit));
  std::wstring address;
  std::wstring linkKey = L"&url=";
  std::wstring last;
  if (page == 0) {
    address = L"http://" + pages_.ownHost + L"/apps/share/share.php?app_key=" + pages_.ownKey + L"&app_text=";
    linkKey = L"&app_link=";
    last = L"&src=0051044100000";
  } else if (page == 1) {
    address = L"http://" + pages_.sinaHost + L"/share/share.php?title=";
    last = L"&appkey=" + pages_.sinaKey;
  } else {
    address = L"http://" + pages_.tencentHost + L"/index.php?c=share&a=index&title=";
    last = L"&appkey=" + pages_.tencentKey;
  }
  address += recipient::UrlEncodeUtf8(message);
  if (!m_strExtractCode.empty()) {
    // The code has a limit of its own, so a long file name cannot push it out.
    address += recipient::UrlEncodeUtf8(std::wstring(plat::CutToUtf16Units(L"提取码：" + m_strExtractCode, kShareTextLimit)));
  }
  return address + linkKey + m_strLinkUrl + last;
}

void CShareLinkDlg::OpenSharePage(int page) { parts_.host->OpenWebAddress(SharePageAddress(page)); }

// Rebuilds the notice from the current name, address and code, replacing whatever ContentEdit
// held; ShowLink calls it after each change of link or code.
void CShareLinkDlg::BuildNotifyText() {
  std::wstring text = parts_.host->Account() + L"给您分享了Tessaly文件：“" + m_strFileName + L"”，赶快来看看吧！ 链接地址：" +
                      m_strLinkUrl;
  if (!m_strExtractCode.empty()) text += L"   提取密码：" + m_strExtractCode;
  ShareForm::SetText(form_.Find(L"ContentEdit"), text);
  ShareForm::Show(form_.Find(L"ContentUIForm"), true);
}

plat::BOOL CShareLinkDlg::PreTranslateMessage(plat::MSG* msg) {
  // A press or release that ClickOutside claims is consumed, as is a key that OnNoticeKey claims;
  // everything else goes on to the base class.
  if ((msg->message == plat::WM_LBUTTONDOWN || msg->message == plat::WM_LBUTTONUP) && ClickOutside(*msg)) return plat::TRUE;
  if (msg->message == plat::WM_KEYDOWN && OnNoticeKey(msg)) return plat::TRUE;
  return Dialog::PreTranslateMessage(msg);
}
