/*
 * Checks the helpers that format and place the transfer status, and the path checks for uploads.
 * The status tests compare results for fixed inputs, while the path test builds a real temporary
 * folder because its answers depend on what is on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileManager/DropChecks.h"
#include "FileManager/TransferStatus.h"
#include "PlugInContract/ModuleRecords.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

// Seconds show below one minute and are dropped from there on, and a zero minute part is left out.
// The day text starts at 25 hours, not 24: 89999 seconds still gives 24 hours 59 minutes.
TEST(TransferStatusTest, LeftTime) {
  struct Case {
    int seconds;
    const wchar_t* text;
  };
  const Case cases[] = {
      {25 * 3600, L"超过1天"},
      {25 * 3600 - 1, L"24小时59分钟"},
      {24 * 3600, L"24小时"},
      {24 * 3600 + 59, L"24小时"},
      {3600 + 60, L"1小时1分钟"},
      {3600, L"1小时"},
      {59 * 60 + 59, L"59分钟"},
      {60, L"1分钟"},
      {59, L"59秒"},
      {0, L"0秒"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatLeftTime(c.seconds), c.text) << c.seconds;
}

// Without a moving speed only the count shows.
TEST(TransferStatusTest, StatusText) {
  EXPECT_EQ(TransferStatusText(3, L"0B/S", 7200), L"正在传输3个文件");
  EXPECT_EQ(TransferStatusText(1, L"", 7200), L"正在传输1个文件");
  EXPECT_EQ(TransferStatusText(2, L"1.5MB/S", 3661), L"正在传输2个文件,还有1小时1分钟,1.5MB/S");
}

// The status text keeps its right edge and reaches left as far as it needs, at least its
// design width, into the room the buttons and the animations leave, and no further.
TEST(TransferStatusTest, StatusTextTakesTheRoomItNeeds) {
  const plat::skin::DuiRect design{622, 6, 742, 32};
  // In the second case the left edge is 742 - 200 = 542, inside the limit of 500. In the third it
  // would be 442, so the limit 586 wins.
  const struct {
    const char* what;
    int need;
    int roomLeft;
    int left;
  } cases[] = {
      {"short text: the design width", 80, 586, 622},
      {"longer text: as wide as it needs", 200, 500, 542},
      {"text wider than the room: cut where the room ends", 300, 586, 586},
      {"window narrower than the design: the design width", 300, 700, 622},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceStatusText(design, 120, c.need, c.roomLeft), (plat::skin::DuiRect{c.left, 6, 742, 32})) << c.what;
  }
}

// Going left from the text, the download takes 300 - 18 = 282 and the upload 282 - 16 = 266; both
// keep the text's top, 490.
TEST(TransferStatusTest, AnimationsSitLeftOfTheText) {
  const AnimationPlaces places = PlaceAnimations({300, 490, 460, 510}, 16, 18);
  EXPECT_EQ(places.download, (plat::skin::DuiRect{282, 490, 300, 508}));
  EXPECT_EQ(places.upload, (plat::skin::DuiRect{266, 490, 282, 506}));
}

TEST(TransferStatusTest, SummaryTextIsCutWithItsTerminator) {
  TransferSummary summary;
  SetSummaryText(summary, std::wstring(400, L'x'));
  EXPECT_EQ(std::wstring(summary.text), std::wstring(kTransferTextUnits - 1, L'x'));
  // A shorter text over a full buffer must end at its own terminator, or old characters would
  // follow it.
  SetSummaryText(summary, L"正在传输1个文件");
  EXPECT_EQ(std::wstring(summary.text), L"正在传输1个文件");
}

// Files pass; the root folder and missing paths do not; ordinary folders do.
TEST(DropChecksTest, UploadablePaths) {
  support::TempDir dir;
  const std::string file = dir.File("a.txt");
  support::WriteFile(file, "x");
  std::filesystem::create_directories(dir.File("folder"));
  struct Case {
    std::wstring path;
    bool uploadable;
  };
  const Case cases[] = {
      {plat::FromUtf8(file), true},
      {plat::FromUtf8(dir.File("folder")), true},
      {plat::FromUtf8(dir.File("folder")) + L"/", true},
      {L"/", false},
      {L"/proc", false},  // the top of another file system
      {plat::FromUtf8(dir.File("missing")), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUploadablePath(c.path), c.uploadable) << plat::ToUtf8(c.path);

  // The name must be the whole last part of the path, in any letter case.
  EXPECT_TRUE(IsVirtualDownloadPath(L"/home/u/$$VDShellExDownload"));
  EXPECT_TRUE(IsVirtualDownloadPath(L"$$vdshellexdownload"));
  EXPECT_FALSE(IsVirtualDownloadPath(L"/home/u/$$VDShellExDownload.txt"));
  // A leading dot counts in the last part, even before a trailing slash; a dot within a parent's
  // name does not.
  EXPECT_TRUE(IsHiddenPath(L"/home/u/.profile"));
  EXPECT_TRUE(IsHiddenPath(L"/home/u/.cache/"));
  EXPECT_FALSE(IsHiddenPath(L"/home/u.x/file"));
}

}  // namespace
