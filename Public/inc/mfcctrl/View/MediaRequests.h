#pragma once

#include <string>

#include "PlugInContract/MediaRecords.h"

struct CacheItem;

// The host code that opens a file by its media kind: 4928 a picture (photo preview), 1219 a
// video, 1220 an audio file; 0 for any other kind, which is downloaded and opened.
int MediaOpenCode(const CacheItem& item);

// The records of 1219 and 1220 for an item of the folder whose id path is folderPath;
// source names the plug-in that asks (VideoPlayRequest).
VideoPlayRequest MakeVideoPlayRequest(const CacheItem& item, const std::wstring& folderPath, int source);
AudioPlayRequest MakeAudioPlayRequest(const CacheItem& item, const std::wstring& folderPath,
                                      const plat::ui::RECT& viewRect);
