#pragma once

#include <memory>
#include <string>

#include "FileManager/DocItemRequests.h"
#include "Settings/CSettingFile.h"
#include "ShareDialogs/IShareCache.h"
#include "ShareDialogs/IShareHost.h"
#include "ShareDialogs/IShareSettings.h"
#include "ShareDialogs/ShareDialogParts.h"
#include "plat/WinTypes.h"

class CDocSession;
class CSdkShareService;
class IApplication;
struct CacheLinkItem;

namespace plat::skin {
class Skin;
}

// The module's sharing dialogs for the file-manager page: the folder-sharing dialog and
// the share-link dialog, made over the module's skin, host, session, the flat API, the
// catalogue cache and the process's contact list (whose loads this object's service makes).
// GUI thread; each dialog runs modally; the session outlives this object.
class CDocShareDialogs final : private IShareHost, private IShareSettings, private IShareCache {
 public:
  explicit CDocShareDialogs(CDocSession& session);
  ~CDocShareDialogs();
  CDocShareDialogs(const CDocShareDialogs&) = delete;
  CDocShareDialogs& operator=(const CDocShareDialogs&) = delete;

  // The skin the dialogs wear and the host they tell; null: no dialog opens.
  void Attach(plat::skin::Skin* skin, IApplication* host) {
    skin_ = skin;
    host_ = host;
  }

  // The folder-sharing dialog on the skin form over owner.
  void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form);
  // The share-link dialog making a new link for the item.
  void ShareLink(plat::HWND owner, const ShareRequest& item);
  // The share-link dialog over an existing link.
  void ShowShareLink(plat::HWND owner, const CacheLinkItem& link);

 private:
  // IShareHost
  plat::skin::Skin* SkinObject() override { return skin_; }
  std::wstring Account() override;
  int MessageBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
                 plat::UINT icon) override;
  void ShowErrorBox(int code, plat::HWND parent) override;
  std::wstring ErrorText(int code) override;
  std::wstring NoticeErrorText(int code) override;
  void SharedStateChanged(const std::wstring& id, const std::wstring& name, bool shared) override;
  bool SetClipboardText(const std::wstring& text) override;
  void OpenWebAddress(const std::wstring& url) override;
  // IShareSettings
  std::wstring ReadSetting(const std::wstring& section, const std::wstring& key) override;
  void WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
  // IShareCache
  bool SetItemShared(const std::wstring& id, bool isFile, bool shared) override;
  int CreateOutLink(OutLinkRequest* request, const std::vector<std::wstring>& fileIds,
                    const std::vector<std::wstring>& folderIds) override;
  int DeleteOutLink(OutLinkRequest* request, const std::wstring& linkId, const std::wstring& itemId) override;
  int ModifyOutLink(OutLinkRequest* request, const std::wstring& linkId, int operation, const std::wstring& name) override;

  ShareDialogParts Parts();

  CDocSession& session_;
  const CSettingFile settings_;
  std::unique_ptr<CSdkShareService> service_;
  plat::skin::Skin* skin_ = nullptr;
  IApplication* host_ = nullptr;
};
