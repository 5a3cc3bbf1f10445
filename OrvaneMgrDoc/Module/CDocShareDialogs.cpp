/*
 * Opens the sharing dialogs and serves as their host, settings and cache through three private
 * interfaces. A public call builds a dialog from Parts, fills in the item or link and blocks until
 * it closes; meanwhile the dialog calls back here, and the answers come from the session, the
 * settings file, the catalogue cache or the host application. The constructor also gives the
 * process-wide contact list its service, and the destructor takes it away again.
 */
#include "Module/CDocShareDialogs.h"

#include <vector>

#include "Account/BrowserPageOpener.h"
#include "Cache/CacheItem.h"
#include "Cache/CacheLinkItem.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/OutLinkChange.h"
#include "Contacts/CAddress.h"
#include "ContactService/CSdkContactService.h"
#include "ErrorTexts/ErrorBox.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "Log/Log.h"
#include "Module/CDocSession.h"
#include "Module/COrvaneMgrDocApp.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/IApplication.h"
#include "ShareDialogs/CSdkShareService.h"
#include "ShareDialogs/CShareFileDlg.h"
#include "ShareDialogs/CShareLinkDlg.h"
#include "Untils/Clipboard.h"
#include "Untils/WebAddress.h"
#include "server/src/share/ShareRecords.h"

namespace {

constexpr int kHostShared = 1330;
constexpr int kHostUnshared = 1329;

}  // namespace

CDocShareDialogs::CDocShareDialogs(CDocSession& session)
    : session_(session), settings_(session), service_(std::make_unique<CSdkShareService>()) {
  // The service gets a function rather than an account name, so it sees the account current at the
  // time of each call. The function refers to the session, not to this object.
  CAddress::GetInstance().SetService(
      std::make_shared<CSdkContactService>([&session] { return session.Account(); }));
}

CDocShareDialogs::~CDocShareDialogs() { CAddress::GetInstance().SetService(nullptr); }

// this converts to the three private bases only inside the class, so the parts have to be put
// together in a member.
ShareDialogParts CDocShareDialogs::Parts() {
  return ShareDialogParts{this, service_.get(), this, this, &CAddress::GetInstance()};
}

void CDocShareDialogs::ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) {
  if (skin_ == nullptr) return;
  CShareFileDlg dialog(Parts(), owner);
  dialog.SetForm(form);
  dialog.SetItem(item.id, item.name, item.folder, item.shared);
  // A result of -1 is read as the form not having opened; other results need no action here.
  if (dialog.DoModal() == -1) MGR_LOG(CLog::kError, L"CDocShareDialogs::ShareFile", L"no form %s", form);
}

// Gives the dialog an item and no link id, the reverse of ShowShareLink, which fills in the link's
// id, code and address but no item id.
void CDocShareDialogs::ShareLink(plat::HWND owner, const ShareRequest& item) {
  if (skin_ == nullptr) return;
  CShareLinkDlg dialog(Parts(), owner);
  dialog.m_strItemId = item.id;
  dialog.m_strFileName = item.name;
  dialog.m_bIsFolder = item.folder;
  dialog.DoModal();
}

void CDocShareDialogs::ShowShareLink(plat::HWND owner, const CacheLinkItem& link) {
  if (skin_ == nullptr) return;
  CShareLinkDlg dialog(Parts(), owner);
  dialog.m_strFileName = link.Name;
  dialog.m_strLinkId = link.Id;
  dialog.m_strExtractCode = link.Password;
  dialog.m_strLinkUrl = link.Address;
  dialog.m_hFileMgrWnd = owner;
  dialog.DoModal();
}

std::wstring CDocShareDialogs::Account() { return session_.Account(); }

int CDocShareDialogs::MessageBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption,
                                 plat::UINT buttons, plat::UINT icon) {
  return UMessageBox(parent, text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

// The leading :: in the body selects the free function; without it the name would resolve to this
// member.
void CDocShareDialogs::ShowErrorBox(int code, plat::HWND parent) {
  ::ShowErrorBox(DocApp(), code, std::wstring(), parent);
}

std::wstring CDocShareDialogs::ErrorText(int code) { return GetContentErrorText(code); }

std::wstring CDocShareDialogs::NoticeErrorText(int code) { return GetLoginErrorText(code); }

// Sharing is told as a bare code, while unsharing also carries the item.
void CDocShareDialogs::SharedStateChanged(const std::wstring& id, const std::wstring& name, bool shared) {
  if (host_ == nullptr) return;
  if (shared) {
    host_->CustomMessage(kHostShared, 0, 0);
    return;
  }
  std::vector<tagShareRscID> items{tagShareRscID{id, L"", name}};
  // The host gets the address of a local vector, so it may read the items only during this call.
  host_->CustomMessage(kHostUnshared, reinterpret_cast<plat::WPARAM>(&items), 0);
}

bool CDocShareDialogs::SetClipboardText(const std::wstring& text) { return Untils::SetClipboardText(text) == 0; }

void CDocShareDialogs::OpenWebAddress(const std::wstring& url) {
  if (!Untils::IsWebAddress(url)) {
    MGR_LOG(CLog::kError, L"CDocShareDialogs::OpenWebAddress", L"not a web address: not opened");
    return;
  }
  BrowserPageOpener().Open(url);
}

// The settings file takes the key before the section, the opposite of this interface, and both are
// strings, so a swap would still compile. The empty string passed is the default.
std::wstring CDocShareDialogs::ReadSetting(const std::wstring& section, const std::wstring& key) {
  std::wstring value;
  settings_.ReadUserSetting(key, section, L"", value);
  return value;
}

void CDocShareDialogs::WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  settings_.WriteUserSetting(key, value, section);
}

// Builds a temporary item with just its kind and id, enough to name it in the request. The cache
// gets a plain pointer to it, and the item goes when this function returns.
bool CDocShareDialogs::SetItemShared(const std::wstring& id, bool isFile, bool shared) {
  CacheItemPtr item = NewCacheItem(isFile ? kCacheItemFile : kCacheItemFolder);
  item->Id = id;
  return CCacheManager::GetInstance().SetItemsRequest({item.get()}, shared ? 1 : 0);
}

int CDocShareDialogs::CreateOutLink(OutLinkRequest* request, const std::vector<std::wstring>& fileIds,
                                    const std::vector<std::wstring>& folderIds) {
  return CCacheManager::GetInstance().CreateOutLink(request, fileIds, folderIds);
}

// The cache deletes by a list of link ids, so the one id is wrapped; the item id is not used.
int CDocShareDialogs::DeleteOutLink(OutLinkRequest* request, const std::wstring& linkId, const std::wstring&) {
  return CCacheManager::GetInstance().DeleteOutLink({linkId}, request);
}

int CDocShareDialogs::ModifyOutLink(OutLinkRequest* request, const std::wstring& linkId, int operation,
                                    const std::wstring& name) {
  return CCacheManager::GetInstance().ModifyOutLink(request, OutLinkChange{linkId, operation, name});
}
