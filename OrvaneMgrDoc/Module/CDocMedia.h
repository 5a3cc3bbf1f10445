#pragma once

#include <memory>

#include "MediaPlay/CMediaPlayManager.h"
#include "VideoPlayer/IPlayerHost.h"

class IApplication;
class IDocDialogs;
class CDocSession;

// The module's media players: the playback manager over the service and the host, and
// what the video window asks of the module (sharing through the page's dialogs, downloads
// through the host's transfer code 4960, notice boxes). Made with the page, gone with it;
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
  bool IsDownloading(int, const std::wstring&, const std::wstring&) override { return false; }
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
