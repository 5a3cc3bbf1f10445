#pragma once

#include <memory>

#include "MediaPlay/CMediaPlayManager.h"
#include "VideoPlayer/IPlayerHost.h"

class IApplication;
class IDocDialogs;
class CDocSession;

// The module's media players: the playback manager over the service and the host, and
// what the video window asks of the module (sharing through the page's dialogs, downloads
// through the host's transfer code 4960 unless the source's transfer state store lists the
// file already, notice boxes). Made with the page, gone with it;
// GUI thread.
class CDocMedia final : public IPlayerHost {
 public:
  // All must outlive the object; host may be null (no lock, no transfers).
  CDocMedia(CDocSession& session, IApplication* host, IDocDialogs& dialogs);
  ~CDocMedia();
  CDocMedia(const CDocMedia&) = delete;
  CDocMedia& operator=(const CDocMedia&) = delete;

  CMediaPlayManager& Manager() { return *manager_; }

  // IPlayerHost
  void SetDataPoint(const std::wstring& key) override;
  void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) override;
  void ShareLink(plat::HWND owner, const ShareRequest& item) override;
  // In the download list of the source's state store: this module's (0), the share
  // module's (1, host code 4984) or the subscription module's (2, 4985).
  bool IsDownloading(int source, const std::wstring& parentId, const std::wstring& contentId) override;
  bool QueueDownload(plat::HWND owner, const MediaPlayInfo& item) override;
  void ShowTip(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT icon) override;
  int HostCode(int code, plat::WPARAM w, plat::LPARAM l) override;

 private:
  bool Locked();

  CDocSession& session_;
  IApplication* const host_;
  IDocDialogs& dialogs_;
  std::unique_ptr<CMediaPlayManager> manager_;
};
