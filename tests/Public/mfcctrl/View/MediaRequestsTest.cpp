/*
 * Checks the command code that opens a file by its media kind and the records handed to the video
 * and audio players.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheFile.h"
#include "mfcctrl/View/MediaRequests.h"

namespace {

// Pictures go to the photo preview (4928), video (1219) and audio (1220) to the players,
// other kinds download.
TEST(MediaRequestsTest, OpenCodeByMediaKind) {
  CacheFile file;
  for (const auto& [style, code] :
       std::vector<std::pair<short, int>>{{1, 4928}, {2, 1220}, {3, 1219}, {0, 0}, {5, 0}, {7, 0}}) {
    file.Style = style;
    EXPECT_EQ(MediaOpenCode(file), code) << style;
  }
}

// The id path is the folder's path, a slash and the file's id. Share type 3 counts as shared and 1
// does not. Sizes lose their fraction, 1234.9 giving 1234, and a negative one becomes 0.
TEST(MediaRequestsTest, PlayRecordsCarryTheIdPath) {
  CacheFile file;
  file.Id = L"C1";
  file.ParentId = L"P1";
  file.Digest = L"d1";
  file.ContentSize = 1234.9;
  file.ShareType = 3;
  const VideoPlayRequest video = MakeVideoPlayRequest(file, L"/S/P1", 1);
  EXPECT_EQ(video.parentId, L"P1");
  EXPECT_EQ(video.id, L"C1");
  EXPECT_EQ(video.cloudPath, L"/S/P1/C1");
  EXPECT_EQ(video.shared, 1);
  EXPECT_EQ(video.digest, L"d1");
  EXPECT_EQ(video.size, 1234);
  EXPECT_EQ(video.source, 1);
  file.ShareType = 1;
  file.ContentSize = -1;
  EXPECT_EQ(MakeVideoPlayRequest(file, L"/S/P1", 1).shared, 0);
  EXPECT_EQ(MakeVideoPlayRequest(file, L"/S/P1", 1).size, 0);

  const AudioPlayRequest audio = MakeAudioPlayRequest(file, L"/S/P1", plat::ui::RECT{1, 2, 3, 4});
  EXPECT_EQ(audio.contentId, L"C1");
  EXPECT_EQ(audio.idPath, L"/S/P1/C1");
  EXPECT_EQ(audio.anchor.right, 3);
}

}  // namespace
