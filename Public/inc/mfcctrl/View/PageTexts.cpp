/*
 * Builds a page's short texts from plain counts: the badge, the transfer line and the item totals.
 */
#include "mfcctrl/View/PageTexts.h"

#include <cstdint>

PageBadge MakePageBadge(plat::WPARAM wParam) {
  PageBadge badge;
  // wParam 0x000C0003 gives 12, shown as "12" in the double badge. The mask keeps count within 0
  // to 65535, so it cannot be negative.
  const int count = static_cast<int>((static_cast<std::uint64_t>(wParam) >> 16) & 0xFFFF);
  if (count >= 10) {
    badge.twoDigits = true;
    badge.text = count < 100 ? std::to_wstring(count) : L"99+";
  } else if (count >= 1) {
    badge.single = true;
    badge.text = std::to_wstring(count);
  }
  return badge;
}

std::wstring TransferLineText(int count, const std::wstring& leftTime, const std::wstring& speed) {
  if (count <= 0) return {};
  std::wstring text = L"正在传输" + std::to_wstring(count) + L"个文件";
  // leftTime is shown only together with a known speed.
  if (!speed.empty() && speed != L"0B/S") text += L",还有" + leftTime + L"," + speed;
  return text;
}

std::wstring ItemCountText(int count) { return L"共" + std::to_wstring(count) + L"项"; }

std::wstring SelectedCountText(int count) { return L"已选中" + std::to_wstring(count) + L"项"; }
