#pragma once

#include <QImage>
#include <string>
#include <vector>

// One item both views show: every tenth a folder, the others files of a few kinds, in no
// order (a sort has work to do), some with Chinese names.
struct BenchItem {
  std::wstring name;
  bool folder = false;
};

std::vector<BenchItem> MakeBenchItems(int count);

// Every character the views draw for these items: their names, the list's header, sizes
// and times.
std::wstring BenchTexts();

// The picture every item shows on both sides: a square of one colour.
QImage BenchPicture(int size);

// Where a frame is painted: the first page, the middle of the list, its last page.
enum class ScrollPlace { kTop, kMiddle, kEnd };
inline constexpr ScrollPlace kScrollPlaces[] = {ScrollPlace::kTop, ScrollPlace::kMiddle, ScrollPlace::kEnd};
const char* PlaceName(ScrollPlace place);

// The vertical offset of a place for a content of that height in a client of that height.
int PlaceOffset(ScrollPlace place, int contentHeight, int clientHeight);
