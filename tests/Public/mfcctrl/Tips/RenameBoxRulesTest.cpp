#include <gtest/gtest.h>

#include "Cache/CacheItem.h"
#include "mfcctrl/Tips/RenameBoxRules.h"

namespace {

// A file preselects its name up to the last dot; a folder, or a file without a dot, all.
TEST(RenameBoxRulesTest, Preselection) {
  const struct {
    short kind;
    const wchar_t* name;
    int end;
  } cases[] = {
      {kCacheItemFile, L"a.b.txt", 3},   {kCacheItemFile, L"report.docx", 6}, {kCacheItemFile, L"README", 6},
      {kCacheItemFile, L".bashrc", 0},   {kCacheItemFile, L"notes.", 5},      {kCacheItemFolder, L"v1.2", 4},
      {kCacheItemFolder, L"照片", 2},
  };
  for (const auto& c : cases) {
    CacheItemPtr item = NewCacheItem(c.kind);
    item->Name = c.name;
    EXPECT_EQ(RenameSelectionEnd(*item), c.end) << int(c.kind);
  }
}

// In the icon grid the box is 21 pixels for one line and 17 more for each further line;
// an edit moves it one step towards the lines the text needs.
TEST(RenameBoxRulesTest, GridHeight) {
  EXPECT_EQ(RenameGridHeight(1), 21);
  EXPECT_EQ(RenameGridHeight(3), 55);
  EXPECT_EQ(RenameGridHeight(0), 21);
  EXPECT_EQ(RenameGridLinesHeld(21), 1);
  EXPECT_EQ(RenameGridLinesHeld(38), 2);
  EXPECT_EQ(RenameGridLinesHeld(54), 2);
  EXPECT_EQ(RenameGridHeightAfterEdit(21, 2), 38);
  EXPECT_EQ(RenameGridHeightAfterEdit(55, 1), 38);
  EXPECT_EQ(RenameGridHeightAfterEdit(38, 2), 38);
  EXPECT_EQ(RenameListWidth(57), 77);
}

}  // namespace
