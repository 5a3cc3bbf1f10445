#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "SharePage/ShareItemRequests.h"

namespace {

// Pictures go to the photo preview (4928), video (1219) and audio (1220) to the players,
// other kinds download.
TEST(ShareItemRequestsTest, OpenCodeByMediaKind) {
  CacheFile file;
  for (const auto& [style, code] :
       std::vector<std::pair<short, int>>{{1, 4928}, {2, 1220}, {3, 1219}, {0, 0}, {5, 0}, {7, 0}}) {
    file.Style = style;
    EXPECT_EQ(MediaOpenCode(file), code) << style;
  }
}

TEST(ShareItemRequestsTest, PlayRecordsCarryTheIdPath) {
  CacheFile file;
  file.Id = L"C1";
  file.ParentId = L"P1";
  file.Digest = L"d1";
  file.ContentSize = 1234.9;
  file.IsShared = 3;
  const VideoPlayRequest video = MakeVideoPlayRequest(file, L"/S/P1");
  EXPECT_EQ(video.parentId, L"P1");
  EXPECT_EQ(video.id, L"C1");
  EXPECT_EQ(video.cloudPath, L"/S/P1/C1");
  EXPECT_EQ(video.shared, 1);
  EXPECT_EQ(video.digest, L"d1");
  EXPECT_EQ(video.size, 1234);
  EXPECT_EQ(video.source, 1);
  file.IsShared = 1;
  file.ContentSize = -1;
  EXPECT_EQ(MakeVideoPlayRequest(file, L"/S/P1").shared, 0);
  EXPECT_EQ(MakeVideoPlayRequest(file, L"/S/P1").size, 0);

  const AudioPlayRequest audio = MakeAudioPlayRequest(file, L"/S/P1", plat::ui::RECT{1, 2, 3, 4});
  EXPECT_EQ(audio.contentId, L"C1");
  EXPECT_EQ(audio.idPath, L"/S/P1/C1");
  EXPECT_EQ(audio.anchor.right, 3);
}

// Folders of media kind 7 leave the ordinary lists for the list delete; "VID_" entries
// are never deleted.
TEST(ShareItemRequestsTest, DeleteSplitsListFolders) {
  CacheFile file;
  file.Id = L"C1";
  file.Style = 7;  // a file of kind 7 is an ordinary file
  CacheFolder folder;
  folder.Id = L"F1";
  CacheFolder list;
  list.Id = L"L1";
  list.Name = L"相册";
  list.Style = 7;
  CacheFolder virtualEntry;
  virtualEntry.Id = L"VID_1";
  virtualEntry.Style = 7;
  const ShareDeleteRequest request = MakeDeleteRequest({&file, &folder, &list, &virtualEntry});
  EXPECT_EQ(request.ordinary.contentIDList, std::vector<std::wstring>{L"C1"});
  EXPECT_EQ(request.ordinary.catalogIDList, std::vector<std::wstring>{L"F1"});
  ASSERT_EQ(request.listItems.size(), 1u);
  EXPECT_EQ(request.listItems[0].catalogID, L"L1");
  EXPECT_EQ(request.listItems[0].catalogName, L"相册");
  EXPECT_FALSE(request.Empty());
  EXPECT_TRUE(MakeDeleteRequest({&virtualEntry}).Empty());
}

}  // namespace
