/*
 * Keeps a short recipient history in the settings by reading the stored keys, merging new texts in
 * front and writing the result back.
 */
#include "ShareDialogs/ContactHistory.h"

#include <algorithm>

#include "ShareDialogs/IShareSettings.h"

namespace history {

namespace {

constexpr std::size_t kKept = 3;

std::wstring Key(int index) { return L"contact" + std::to_wstring(index); }

}  // namespace

std::wstring Read(IShareSettings& settings, const wchar_t* section, int index) {
  return settings.ReadSetting(section, Key(index));
}

std::vector<std::wstring> Merge(const std::vector<std::wstring>& fresh, const std::vector<std::wstring>& old) {
  std::vector<std::wstring> merged;
  for (const auto* list : {&fresh, &old}) {
    for (const std::wstring& text : *list) {
      // A full list ends both loops, so the oldest texts drop out: fresh {D, B} with old {A, B, C}
      // gives {D, B, A}.
      if (merged.size() == kKept) return merged;
      if (text.empty() || std::find(merged.begin(), merged.end(), text) != merged.end()) continue;
      merged.push_back(text);
    }
  }
  return merged;
}

void Update(IShareSettings& settings, const wchar_t* section, const std::vector<std::wstring>& fresh) {
  // The old values are all read before the first write, which overwrites the same keys.
  std::vector<std::wstring> old;
  for (int i = 1; i <= static_cast<int>(kKept); ++i) old.push_back(Read(settings, section, i));
  const std::vector<std::wstring> merged = Merge(fresh, old);
  for (std::size_t i = 0; i < merged.size(); ++i) settings.WriteSetting(section, Key(static_cast<int>(i) + 1), merged[i]);
}

}  // namespace history
