#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PlayerMovie/IPlayerMovie.h"
#include "VideoPlayer/IPlayerHost.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowStyles.h"

// A movie that records the requests it gets, over a plain child window.
class RecordingMovie final : public IPlayerMovie {
 public:
  struct Log {
    std::vector<std::string> calls;
  };
  explicit RecordingMovie(std::shared_ptr<Log> log) : log_(std::move(log)) {}

  bool Create(plat::HWND parent, const plat::ui::RECT& rect, IMovieEvents* events) override {
    events_ = events;
    log_->calls.push_back("create");
    return window_.CreateEx(0, L"Movie", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, rect, parent) != plat::FALSE;
  }
  plat::HWND Handle() const override { return window_.GetSafeHwnd(); }
  void Move(const plat::ui::RECT&) override {}
  void SetContent(const std::string& json) override { log_->calls.push_back("setContent " + json); }
  void SwitchScreen(int full) override { log_->calls.push_back("switchScreen " + std::to_string(full)); }
  void SetShareFileButtonVisible(bool v) override { log_->calls.push_back(std::string("share ") + (v ? "1" : "0")); }
  void SetShareLinkButtonVisible(bool v) override { log_->calls.push_back(std::string("link ") + (v ? "1" : "0")); }
  void Close() override { log_->calls.push_back("close"); }
  void PlaySong(const std::string& json) override { log_->calls.push_back("playSong " + json); }
  std::vector<plat::ui::RECT> ActiveZones() const override { return {}; }

  IMovieEvents* events_ = nullptr;

 private:
  std::shared_ptr<Log> log_;
  plat::ui::Window window_;
};

// Records what the player asks of its module.
class FakePlayerHost final : public IPlayerHost {
 public:
  std::vector<std::wstring> points;
  std::vector<std::wstring> shared;  // "file FORM ID", "link ID"
  std::vector<std::wstring> tips;
  std::vector<std::wstring> queued;
  bool downloading = false;
  bool acceptDownload = true;

  void SetDataPoint(const std::wstring& key) override { points.push_back(key); }
  void ShareFile(plat::HWND, const ShareRequest& item, const std::wstring& form) override {
    shared.push_back(L"file " + form + L" " + item.id);
  }
  void ShareLink(plat::HWND, const ShareRequest& item) override { shared.push_back(L"link " + item.id); }
  bool IsDownloading(int, const std::wstring&, const std::wstring&) override { return downloading; }
  bool QueueDownload(plat::HWND, const MediaPlayInfo& item) override {
    if (acceptDownload) queued.push_back(item.contentId);
    return acceptDownload;
  }
  void ShowTip(plat::HWND, const std::wstring& text, const std::wstring& caption, plat::UINT) override {
    tips.push_back(caption + L": " + text);
  }
  int HostCode(int, plat::WPARAM, plat::LPARAM) override { return 0; }
};
