/*
 * Checks how new names are merged into a stored contact history, with a map in place of the
 * settings store. The tests call Update, then read the numbered slots back or count the map's
 * entries.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ShareDialogs/ContactHistory.h"
#include "ShareDialogs/IShareSettings.h"

namespace {

// Joins section and key with a slash, so equal keys in two sections stay apart; a missing key
// reads as empty text.
class MapSettings final : public IShareSettings {
 public:
  std::map<std::wstring, std::wstring> values;
  std::wstring ReadSetting(const std::wstring& section, const std::wstring& key) override {
    auto it = values.find(section + L"/" + key);
    return it == values.end() ? std::wstring() : it->second;
  }
  void WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) override {
    values[section + L"/" + key] = value;
  }
};

}  // namespace

// "A, B, C" with the new "B, D" becomes "B, D, A"; the other section is untouched.
TEST(ContactHistoryTest, MergesNewestFirstWithoutRepeats) {
  MapSettings settings;
  for (int i = 1; i <= 3; ++i) {
    settings.WriteSetting(history::kContactSection, L"contact" + std::to_wstring(i), std::wstring(1, L'A' + i - 1));
  }
  // The empty name is skipped, B moves to the front without its old copy, and C drops out because
  // three names are kept.
  history::Update(settings, history::kContactSection, {L"B", L"", L"D"});
  EXPECT_EQ(history::Read(settings, history::kContactSection, 1), L"B");
  EXPECT_EQ(history::Read(settings, history::kContactSection, 2), L"D");
  EXPECT_EQ(history::Read(settings, history::kContactSection, 3), L"A");
  EXPECT_EQ(history::Read(settings, history::kShareLinkSection, 1), L"");
}

// Only as many keys as the merge holds are written.
TEST(ContactHistoryTest, WritesOnlyWhatItHas) {
  MapSettings settings;
  history::Update(settings, history::kShareLinkSection, {L"x@y.cn"});
  EXPECT_EQ(settings.values.size(), 1u);
  // The second a is dropped from the new names and from the old ones, and d falls past the third
  // place.
  EXPECT_EQ(history::Merge({L"a", L"a"}, {L"b", L"a", L"c", L"d"}), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}
