#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Database/AccountFolder.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Only one plain folder name is accepted as an account.
TEST(AccountFolderTest, NamesThatAreNotOnePlainFolderAreRefused) {
  const std::pair<std::wstring, bool> cases[] = {
      {L"13800000000", true},
      {L"user@example.com", true},
      {L"张三 的账号", true},
      {L"..x", true},
      {L"", false},
      {L".", false},
      {L"..", false},
      {L"a/b", false},
      {L"../13800000000", false},
      {L"a\\b", false},
      {L"tab\there", false},
      {L"new\nline", false},
      {std::wstring(L"nul\0x", 5), false},
      {L"del\x7F", false},
      {L"c1\x85", false},
      {std::wstring(1, static_cast<wchar_t>(0xD800)), false},
      {std::wstring(255, L'a'), true},
      {std::wstring(256, L'a'), false},
      {std::wstring(86, L'文'), false},  // 258 bytes in UTF-8
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(accountfolder::IsSafeName(name), safe) << plat::ToUtf8(name);
}

// The folder is made directly in the data folder, private to the user; making it again is
// no error.
TEST(AccountFolderTest, MakeCreatesAPrivateChildFolder) {
  support::TempDir data;
  const std::string folder = accountfolder::Make(data.Path(), L"13800000000");
  EXPECT_EQ(folder, data.File("13800000000"));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(accountfolder::Make(data.Path(), L"13800000000"), folder);
  EXPECT_EQ(accountfolder::Make(data.Path(), L".."), "");
}

// A link or a file in the folder's place is not used.
TEST(AccountFolderTest, MakeRefusesALinkOrAFileInPlace) {
  support::TempDir data;
  support::TempDir elsewhere;
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), data.File("linked").c_str()), 0);
  support::WriteFile(data.File("file"), "x");
  EXPECT_EQ(accountfolder::Make(data.Path(), L"linked"), "");
  EXPECT_EQ(accountfolder::Make(data.Path(), L"file"), "");
}

// Deleting removes the tree, removes links inside without following them and never
// touches what they point at.
TEST(AccountFolderTest, DeleteRemovesTheTreeWithoutFollowingLinks) {
  support::TempDir data;
  support::TempDir elsewhere;
  support::WriteFile(elsewhere.File("precious"), "keep");
  const std::string folder = accountfolder::Make(data.Path(), L"acc");
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(plat::MakeDirs(folder + "/Cache/ThumbFile"), 0);
  support::WriteFile(folder + "/user.db", "db");
  support::WriteFile(folder + "/Cache/ThumbFile/t.png", "png");
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (folder + "/Cache/outside").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.File("precious").c_str(), (folder + "/file-link").c_str()), 0);
  ASSERT_TRUE(accountfolder::Delete(data.Path(), L"acc"));
  EXPECT_FALSE(Exists(folder));
  EXPECT_EQ(support::ReadFile(elsewhere.File("precious")), "keep");
  EXPECT_TRUE(accountfolder::Delete(data.Path(), L"acc"));  // nothing left to delete
}

// A link in the account folder's place is removed itself; its target stays whole.
TEST(AccountFolderTest, DeleteOfALinkInPlaceKeepsItsTarget) {
  support::TempDir data;
  support::TempDir elsewhere;
  support::WriteFile(elsewhere.File("precious"), "keep");
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), data.File("acc").c_str()), 0);
  EXPECT_TRUE(accountfolder::Delete(data.Path(), L"acc"));
  EXPECT_FALSE(Exists(data.File("acc")));
  EXPECT_EQ(support::ReadFile(elsewhere.File("precious")), "keep");
}

// Refused names delete nothing, even when they would lead out of the data folder.
TEST(AccountFolderTest, DeleteRefusesUnsafeNames) {
  support::TempDir root;
  ASSERT_EQ(plat::MakeDirs(root.File("data")), 0);
  ASSERT_EQ(plat::MakeDirs(root.File("sibling")), 0);
  support::WriteFile(root.File("sibling/file"), "keep");
  for (const wchar_t* name : {L"", L".", L"..", L"../sibling", L"a/b"}) {
    EXPECT_FALSE(accountfolder::Delete(root.File("data"), name)) << plat::ToUtf8(name);
  }
  EXPECT_EQ(support::ReadFile(root.File("sibling/file")), "keep");
  EXPECT_TRUE(Exists(root.File("data")));
}

// A name that is one of the data folder's own files is no account folder: it stays.
TEST(AccountFolderTest, DeleteKeepsTheDataFoldersFiles) {
  support::TempDir data;
  support::WriteFile(data.File("account.db"), "accounts");
  EXPECT_FALSE(accountfolder::Delete(data.Path(), L"account.db"));
  EXPECT_EQ(support::ReadFile(data.File("account.db")), "accounts");
}

// The cache an earlier version kept at <data>/OrvaneMgr/<account>/Cache moves into the
// account's folder once, with its content, and the folders it leaves empty go; a cache at
// both places, a link in the earlier place and a refused name move nothing.
TEST(AccountFolderTest, MoveOlderCacheOnce) {
  support::TempDir data;
  const auto older = [&](const std::string& account) { return data.File("OrvaneMgr/" + account + "/Cache"); };
  ASSERT_EQ(plat::MakeDirs(older("138") + "/ThumbFile"), 0);
  support::WriteFile(older("138") + "/Cache.db", "rows");
  support::WriteFile(older("138") + "/ThumbFile/T1", "picture");
  ASSERT_EQ(plat::MakeDirs(data.File("OrvaneMgr/139")), 0);
  EXPECT_TRUE(accountfolder::MoveOlderCache(data.Path(), L"138"));
  EXPECT_EQ(support::ReadFile(data.File("138/Cache/Cache.db")), "rows");
  EXPECT_EQ(support::ReadFile(data.File("138/Cache/ThumbFile/T1")), "picture");
  EXPECT_FALSE(Exists(data.File("OrvaneMgr/138")));
  EXPECT_TRUE(Exists(data.File("OrvaneMgr/139")));  // another account's folder keeps the root
  EXPECT_TRUE(accountfolder::MoveOlderCache(data.Path(), L"138"));  // nothing left to move

  EXPECT_TRUE(accountfolder::MoveOlderCache(data.Path(), L"139"));  // no Cache there
  EXPECT_TRUE(Exists(data.File("139")));
  ASSERT_EQ(plat::MakeDirs(older("139")), 0);
  ASSERT_EQ(plat::MakeDirs(data.File("139/Cache")), 0);
  EXPECT_FALSE(accountfolder::MoveOlderCache(data.Path(), L"139"));  // both places: both stay
  EXPECT_TRUE(Exists(older("139")));

  support::TempDir elsewhere;
  ASSERT_EQ(plat::MakeDirs(data.File("OrvaneMgr/140")), 0);
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), older("140").c_str()), 0);
  EXPECT_FALSE(accountfolder::MoveOlderCache(data.Path(), L"140"));
  EXPECT_FALSE(Exists(data.File("140/Cache")));
  EXPECT_FALSE(accountfolder::MoveOlderCache(data.Path(), L".."));
}

}  // namespace
