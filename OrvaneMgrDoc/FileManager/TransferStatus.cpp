/*
 * Forwards the row's texts to transfertexts, works out rectangles purely from its arguments and
 * fills the summary's text buffer.
 */
#include "FileManager/TransferStatus.h"

#include <algorithm>

#include "PlugInContract/ModuleRecords.h"
#include "Transport/TransferWindow/TransferTexts.h"

std::wstring FormatLeftTime(int seconds) { return transfertexts::LeftTimeText(seconds); }

std::wstring TransferStatusText(int count, const std::wstring& speed, int leftSeconds) {
  return transfertexts::RunningText(count, speed, leftSeconds);
}

plat::skin::DuiRect PlaceStatusText(const plat::skin::DuiRect& text, int designWidth, int need, int roomLeft) {
  plat::skin::DuiRect placed = text;
  // With right 500, design width 100 and need 180, a roomLeft of 350 gives left 350, cutting the
  // text to 150; a roomLeft of 450 gives 400, as the design width wins over the room.
  placed.left = std::max(text.right - std::max(need, designWidth), std::min(roomLeft, text.right - designWidth));
  return placed;
}

AnimationPlaces PlaceAnimations(const plat::skin::DuiRect& text, int uploadWidth, int downloadWidth) {
  AnimationPlaces places;
  places.download = {text.left - downloadWidth, text.top, text.left, text.top + downloadWidth};
  const int uploadRight = places.download.left;
  places.upload = {uploadRight - uploadWidth, text.top, uploadRight, text.top + uploadWidth};
  return places;
}

void SetSummaryText(TransferSummary& summary, const std::wstring& text) {
  // copy_n writes no terminator, so one unit is held back for it and longer text loses its tail.
  const std::size_t length = std::min<std::size_t>(text.size(), kTransferTextUnits - 1);
  std::copy_n(text.begin(), length, summary.text);
  summary.text[length] = L'\0';
}
