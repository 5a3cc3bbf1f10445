#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "AudioPlayer/CAudioFlashDlg.h"
#include "FileManager/DocItemRequests.h"
#include "MediaPlay/MediaReport.h"
#include "VideoPlayer/VideoFlashBindDLG.h"
#include "plat/WinTypes.h"
#include "plat/ui/Geometry.h"
#include "server/src/disk/ContentInfo.h"
#include "server/src/disk/ContentQueryRecords.h"

// The way every request to play a cloud video or audio file goes: a usage data point, the
// media backend checked, the player window made on first use, the file's content record
// asked of the service, then the player started with the record's addresses, or the user
// told why the file cannot play (transcoding, failed, under review, blocked, no address).
//
// Threads: requests and the Show* operations on the GUI thread; replies arrive on a service
// thread and reach the notify window with SendMessage (1221 to 1224, a MediaReport), whose
// handler calls back on the GUI thread. The current ids are shared under one lock (a leaf).
// Per medium one request is in progress: the same id again is ignored, another id replaces
// it, and a reply for an older id is dropped and leaves the newer request alone.
class CMediaPlayManager {
 public:
  struct Seams {
    std::function<int(const tagGetContentInfoParam&, tagGetContentInfoRet::Callback, void*)> getFile;
    std::function<std::wstring()> account;
    std::function<bool()> backendAvailable;
    std::function<bool()> locked;  // host code 1254
    std::function<void(const std::wstring& key)> dataPoint;
    std::function<void(plat::HWND parent, const std::wstring& text, const std::wstring& caption)> tip;
    std::function<std::wstring(int code)> errorText;
    std::function<std::unique_ptr<VideoFlashBindDLG>()> makeVideo;
    std::function<std::unique_ptr<CAudioFlashDlg>()> makeAudio;
  };

  static constexpr plat::UINT kVideoError = 1221;
  static constexpr plat::UINT kAudioError = 1222;
  static constexpr plat::UINT kVideoState = 1223;
  static constexpr plat::UINT kAudioState = 1224;

  explicit CMediaPlayManager(Seams seams);
  ~CMediaPlayManager();
  CMediaPlayManager(const CMediaPlayManager&) = delete;
  CMediaPlayManager& operator=(const CMediaPlayManager&) = delete;

  // The file-manager window: parent of the boxes, receiver of the reports.
  void SetNotifyWindow(plat::HWND window);

  // source: 0 the file manager, 1 the share plug-in, 2 the subscription plug-in.
  void PlayVideoItem(const VideoPlayRequest& request, int source = 0);
  void PlayMediaItem(const AudioPlayRequest& request);

  // The notify window's handlers of 1221 to 1224.
  void ShowVideoError(int code);
  void ShowAudioError(int code);
  void ShowVideoState(const MediaReport& report);
  void ShowAudioState(const MediaReport& report);

  bool IsFlashInstalled();
  VideoFlashBindDLG* VideoWindow() const { return video_.get(); }
  CAudioFlashDlg* AudioWindow() const { return audio_.get(); }
  std::wstring CurrentVideoId() const;
  std::wstring CurrentAudioId() const;

 private:
  struct Shared;
  struct Context;
  static void OnVideoReply(int status, tagGetContentInfoRet* ret, void* user);
  static void OnAudioReply(int status, tagGetContentInfoRet* ret, void* user);
  static void Report(const Context& context, plat::UINT message, MediaReport& report);

  bool Installed();
  bool Begin(std::wstring Shared::*current, const std::wstring& id);
  void End(std::wstring Shared::*current);
  void ShowTip(const std::wstring& text, const std::wstring& caption);
  tagGetContentInfoParam Param(const std::wstring& id, const std::wstring& path) const;

  Seams seams_;
  std::shared_ptr<Shared> shared_;
  bool installed_ = false;
  bool showingTip_ = false;
  int videoSource_ = 0;
  plat::ui::RECT audioAnchor_;
  std::unique_ptr<VideoFlashBindDLG> video_;
  std::unique_ptr<CAudioFlashDlg> audio_;
};
