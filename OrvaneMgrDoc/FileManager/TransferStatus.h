#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

struct TransferSummary;

// The transfer status row of the file-manager window: its texts and where its two
// animations go. Pure functions.

// The time the transfers still need: "超过1天" from 25 hours, else "%d小时%d分钟", "%d小时",
// "%d分钟" or "%d秒".
std::wstring FormatLeftTime(int seconds);

// "正在传输%d个文件", followed by the time left and the speed unless the speed is empty or
// "0B/S".
std::wstring TransferStatusText(int count, const std::wstring& speed, int leftSeconds);

// The status text's rectangle on the tool bar: its right edge stays, and it reaches left as
// far as the text needs (need, in pixels), at least its design width, but not past roomLeft,
// where the buttons and the two animations leave room; a text wider than that is cut with
// "..." where the room ends.
plat::skin::DuiRect PlaceStatusText(const plat::skin::DuiRect& text, int designWidth, int need, int roomLeft);

// The animations as squares of their own widths directly left of the text: the download
// animation ends at the text's left edge, the upload animation where the download one begins.
struct AnimationPlaces {
  plat::skin::DuiRect upload;
  plat::skin::DuiRect download;
};
AnimationPlaces PlaceAnimations(const plat::skin::DuiRect& text, int uploadWidth, int downloadWidth);

// Copies text into the summary's fixed text field, cut to fit with its terminator.
void SetSummaryText(TransferSummary& summary, const std::wstring& text);
