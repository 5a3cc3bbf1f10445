/*
 * Builds the same repeatable item names, flat picture and scroll offsets for both views, with
 * names and the glyph-loading text drawn from shared stem and ending tables.
 */
#include "BenchItems.h"

#include <algorithm>
#include <cstdint>

namespace {

const wchar_t* const kStems[] = {L"报告", L"photo_", L"notes ", L"季度数据-", L"Setup-", L"holiday "};
const wchar_t* const kEndings[] = {L".docx", L".jpg", L".txt", L".xlsx", L".exe", L".mp4"};
constexpr wchar_t kFolderStem[] = L"项目 ";

}  // namespace

std::wstring BenchTexts() {
  std::wstring texts = kFolderStem;
  for (const wchar_t* stem : kStems) texts += stem;
  for (const wchar_t* ending : kEndings) texts += ending;
  return texts + L"0123456789 文件名大小修改时间 -- KB MB GB / :";
}

std::vector<BenchItem> MakeBenchItems(int count) {
  std::vector<BenchItem> items;
  items.reserve(static_cast<std::size_t>(std::max(count, 0)));
  std::uint32_t state = 12345;
  for (int i = 0; i < count; ++i) {
    // Fixed seed and unsigned wrap-around give every run the same names, and a smaller count
    // yields a prefix of a larger one.
    state = state * 1664525u + 1013904223u;
    const std::wstring number = std::to_wstring(state % 1000000u);
    // One index picks both stem and ending, so the 6 must match the length of both tables.
    const std::size_t kind = (state >> 24) % 6;
    if (i % 10 == 0) {
      items.push_back({kFolderStem + number, true});
    } else {
      items.push_back({kStems[kind] + number + kEndings[kind], false});
    }
  }
  return items;
}

QImage BenchPicture(int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(70, 130, 200));
  return picture;
}

const char* PlaceName(ScrollPlace place) {
  switch (place) {
    case ScrollPlace::kTop:
      return "top";
    case ScrollPlace::kMiddle:
      return "middle";
    case ScrollPlace::kEnd:
      return "end";
  }
  return "";
}

int PlaceOffset(ScrollPlace place, int contentHeight, int clientHeight) {
  // Content 2000 high in a client of 800 gives 0, 600 and 1200; content that fits gives 0
  // everywhere.
  const int last = std::max(contentHeight - clientHeight, 0);
  if (place == ScrollPlace::kTop) return 0;
  return place == ScrollPlace::kMiddle ? last / 2 : last;
}
