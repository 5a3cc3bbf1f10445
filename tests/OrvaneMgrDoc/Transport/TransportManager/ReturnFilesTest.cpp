#include "ManagerFixture.h"

#include "plat/Text.h"

namespace {

// A saved document comes back to the task-event thread as an incremental upload into its
// cloud folder; the document was opened through the seam, never run.
TEST_F(ManagerTest, SavedDocumentBecomesAnIncrementalUpload) {
  std::vector<std::wstring> opened;
  seams_.openDocument = [&opened](const std::wstring& path) {
    opened.push_back(path);
    return 0;
  };
  const std::string file = home_.File("doc.txt");
  support::WriteFile(file, "first");
  ASSERT_TRUE(InitManager());
  // The digest worker and every thread of the manager idle (see IntakeTest).
  constexpr std::uint64_t kThreadsIdle = 8;
  ASSERT_TRUE(clock_.AwaitWaits(kThreadsIdle));
  ReturnFileInfo info;
  info.fileId = L"F1";
  info.folderId = L"C9";
  info.fileName = L"doc.txt";
  info.localFolder = plat::FromUtf8(file.substr(0, file.rfind('/')));
  ASSERT_TRUE(Manager().AddReturnFileInfo(info));
  EXPECT_EQ(std::vector<std::wstring>{plat::FromUtf8(file)}, opened);
  ASSERT_TRUE(clock_.AwaitWaits(kThreadsIdle + 1));
  support::WriteFile(file, "edited text");
  ASSERT_TRUE(clock_.AwaitWaits(kThreadsIdle + 2));
  clock_.Advance(CReturnFileWatcher::kQuietMs);
  EXPECT_EQ(std::vector<std::wstring>{L"IncUpload C9 level 0"}, creator_.AwaitCalls(1));
}

}  // namespace
