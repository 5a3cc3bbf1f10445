#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "SharePage/ShareItemRequests.h"

namespace {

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

// A folder the service did not make is told with the text of its code; 9406 says the cloud
// folder is gone.
TEST(ShareItemRequestsTest, NewFolderFailureTexts) {
  InitErrorTextMaps();
  EXPECT_EQ(NewFolderFailureText(9406), L"云端目录不存在");
  for (const int code : {204009406, 9000, 200000500, -10, 123456}) {
    EXPECT_EQ(NewFolderFailureText(code), GetContentErrorText(code)) << code;
    EXPECT_FALSE(NewFolderFailureText(code).empty()) << code;
  }
  EXPECT_EQ(NewFolderFailureText(204009406), L"目录不存在");
}

}  // namespace
