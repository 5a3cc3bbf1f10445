#pragma once

#include "AudioPlayer/CAudioFlashDlg.h"
#include "VideoPlayer/MediaPlayInfo.h"

// What the playback manager sends its notify window with messages 1221 to 1224 (wParam
// points to it, valid during the send): a result code (1221, 1222) or a state (1223, 1224).
// State 3 starts the player with the item (video) or song (audio).
struct MediaReport {
  int value = 0;
  MediaPlayInfo video;
  AudioPlayRecord song;
};

inline constexpr int kMediaPlayable = 3;
