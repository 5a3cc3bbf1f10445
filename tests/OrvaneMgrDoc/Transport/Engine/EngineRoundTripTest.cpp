#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineFixture.h"
#include "plat/Text.h"

namespace {

class EngineRoundTripTest : public EngineFlowTest {};

// A file and a three-level folder tree go up through the engine and come down again into
// a fresh folder: every file with the digest it left with, every folder there, empty ones
// too.
TEST_F(EngineRoundTripTest, FileAndFolderTreeComeBackEqual) {
  Write("up/single.bin", Pattern(700000, 1));
  Write("up/tree/top.txt", "top level");
  Write("up/tree/a/one.bin", Pattern(200000, 2));
  Write("up/tree/a/b/two.bin", Pattern(90000, 3));
  Write("up/tree/a/b/c/three.txt", "three levels down");
  Write("up/tree/a/b/c/empty.txt", "");
  std::filesystem::create_directories(Local("up/tree/a/hollow"));

  const int file = QueueUpload(Local("up/single.bin"), false);
  const int tree = QueueUpload(Local("up/tree"), true);
  ASSERT_NE(0, file);
  ASSERT_NE(0, tree);
  const TaskItemRecord fileDone = AwaitDone(file);
  const TaskItemRecord treeDone = AwaitDone(tree);
  ASSERT_EQ(file, fileDone.TaskItemId);
  ASSERT_EQ(tree, treeDone.TaskItemId);
  EXPECT_EQ(700000, fileDone.CompletedSize);
  EXPECT_EQ(0, treeDone.HasFailedFile);

  const CloudEntry cloudFile = FindCloud(Root(), L"single.bin");
  const CloudEntry cloudTree = FindCloud(Root(), L"tree");
  ASSERT_FALSE(cloudFile.id.empty());
  ASSERT_TRUE(cloudTree.folder);
  EXPECT_EQ(fileDone.RootElementId, cloudFile.id);
  EXPECT_EQ(treeDone.RootElementId, cloudTree.id);

  const int fileBack = QueueDownload(cloudFile, Local("down"));
  const int treeBack = QueueDownload(cloudTree, Local("down"));
  ASSERT_EQ(fileBack, AwaitDone(fileBack).TaskItemId);
  ASSERT_EQ(treeBack, AwaitDone(treeBack).TaskItemId);
  EXPECT_EQ(TreeDigests(Local("up")), TreeDigests(Local("down")));
}

// The second upload of the same content under another name is announced with its digest
// and lands without a body: the item counts as instant.
TEST_F(EngineRoundTripTest, IdenticalContentUploadsByDigest) {
  const std::string bytes = Pattern(400000, 4);
  Write("first.bin", bytes);
  Write("again/second.bin", bytes);

  const int first = QueueUpload(Local("first.bin"), false);
  ASSERT_EQ(first, AwaitDone(first).TaskItemId);
  ASSERT_EQ(1u, RequestsUnder(kUploadData).size());

  const int second = QueueUpload(Local("again/second.bin"), false);
  const TaskItemRecord done = AwaitDone(second);
  ASSERT_EQ(second, done.TaskItemId);
  EXPECT_EQ(1, done.AllInstant);
  EXPECT_EQ(1u, RequestsUnder(kUploadData).size());
  const CloudEntry cloud = FindCloud(Root(), L"second.bin");
  EXPECT_EQ(done.RootElementId, cloud.id);
  EXPECT_EQ(Md5Of(bytes), plat::ToUpper(cloud.digest));
}

}  // namespace
