#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Cache/Manager/CCreateFolder.h"
#include "Cache/Manager/CCreateOutLink.h"
#include "Cache/Manager/CDeleteFile.h"
#include "Cache/Manager/CDeleteOutLink.h"
#include "Cache/Manager/CModifyOutLink.h"
#include "Cache/Manager/CMyDocCopy.h"
#include "Cache/Manager/CMyDocMove.h"
#include "Cache/Manager/CUpdateCatalog.h"
#include "Cache/Manager/CUpdateFile.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "EditEmulatorSuite.h"

namespace {

using NameList = std::vector<std::wstring>;

class EditTaskEmulatorTest : public cachetest::EditEmulatorSuite {
 protected:
  // A folder of the test's own below the root.
  std::wstring Workspace() {
    const std::wstring name = TestName();
    std::wstring id = MakeFolder(kRoot, name);
    EXPECT_FALSE(id.empty());
    return id;
  }

 private:
  static std::wstring TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info->name();
    return std::wstring(name.begin(), name.end());
  }
};

// Renames reach the service: the file's and the folder's new names are listed, and the
// tasks hold the names and etags the service answered.
TEST_F(EditTaskEmulatorTest, RenamesFileAndFolder) {
  const std::wstring home = Workspace();
  const std::wstring file = PutFile(home, "old.txt");
  const std::wstring folder = MakeFolder(home, L"old");
  CUpdateFile renameFile;
  renameFile.param.MSISDN = Account();
  renameFile.param.contentID = file;
  renameFile.param.contentName = L"new.txt";
  CUpdateCatalog renameFolder;
  renameFolder.accountText = Account();
  renameFolder.param.catalogID = folder;
  renameFolder.param.catalogName = L"new";
  ASSERT_TRUE(Run(renameFile));
  ASSERT_TRUE(Run(renameFolder));
  EXPECT_EQ(renameFile.Status(), 0);
  EXPECT_EQ(renameFolder.Status(), 0);
  EXPECT_EQ(renameFile.ret.contentName, L"new.txt");
  EXPECT_FALSE(renameFile.ret.fileEtag.empty());
  EXPECT_EQ(renameFolder.ret.catalogName, L"new");
  EXPECT_FALSE(renameFolder.ret.dirEtag.empty());
  EXPECT_EQ(Names(home), (NameList{L"new", L"new.txt"}));
}

// A new folder comes back with the service's record of it.
TEST_F(EditTaskEmulatorTest, MakesFolder) {
  const std::wstring home = Workspace();
  CCreateFolder mkdir;
  mkdir.param.parentCatalogID = home;
  mkdir.param.newCatalogName = L"made";
  mkdir.param.ownerMSISDN = Account();
  ASSERT_TRUE(Run(mkdir));
  EXPECT_EQ(mkdir.Status(), 0);
  EXPECT_FALSE(mkdir.ret.catalogInfo.catalogID.empty());
  EXPECT_EQ(mkdir.ret.catalogInfo.catalogName, L"made");
  EXPECT_EQ(Names(home), NameList{L"made"});
}

// A copy of folders and files gives each half its new ids in the order of the copied ids;
// into a folder that does not exist, both halves fail with the service's code.
TEST_F(EditTaskEmulatorTest, CopiesBothHalves) {
  const std::wstring home = Workspace();
  const std::wstring target = MakeFolder(home, L"target");
  CMyDocCopy copy;
  copy.param.msisdn = Account();
  copy.param.catalogInfoList = {MakeFolder(home, L"d1"), MakeFolder(home, L"d2")};
  copy.param.contentInfoList = {PutFile(home, "f1.txt")};
  copy.param.newCatalogID = target;
  ASSERT_TRUE(Run(copy));
  EXPECT_EQ(copy.Status(), 0);
  EXPECT_EQ(copy.folders.ret.array.size(), 2u);
  EXPECT_EQ(copy.files.ret.array.size(), 1u);
  EXPECT_EQ(Names(target), (NameList{L"d1", L"d2", L"f1.txt"}));

  CMyDocCopy nowhere;
  nowhere.param = copy.param;
  nowhere.param.newCatalogID = L"00019700101000000001/no-such-folder";
  ASSERT_TRUE(Run(nowhere));
  EXPECT_NE(nowhere.folders.Status(), 0);
  EXPECT_NE(nowhere.files.Status(), 0);
  EXPECT_EQ(nowhere.Status(), nowhere.folders.Status());
}

// A move takes the items out of their folder into the target.
TEST_F(EditTaskEmulatorTest, Moves) {
  const std::wstring home = Workspace();
  const std::wstring target = MakeFolder(home, L"target");
  CMyDocMove move;
  move.param.msisdn = Account();
  move.param.catalogInfoList = {MakeFolder(home, L"d1")};
  move.param.contentInfoList = {PutFile(home, "f1.txt")};
  move.param.newCatalogID = target;
  ASSERT_TRUE(Run(move));
  EXPECT_EQ(move.Status(), 0);
  EXPECT_EQ(Names(home), NameList{L"target"});
  EXPECT_EQ(Names(target), (NameList{L"d1", L"f1.txt"}));
}

// A delete puts folders and files into the recycle bin: they leave their folder. A status
// the service answers is the task's status.
TEST_F(EditTaskEmulatorTest, DeletesIntoRecycleBin) {
  const std::wstring home = Workspace();
  const std::wstring kept = PutFile(home, "kept.txt");
  CDeleteFile remove;
  remove.param.account = Account();
  remove.param.catalogIDList = {MakeFolder(home, L"d1")};
  remove.param.contentIDList = {PutFile(home, "f1.txt")};
  ASSERT_TRUE(Run(remove));
  EXPECT_EQ(remove.Status(), 0);
  EXPECT_EQ(Names(home), NameList{L"kept.txt"});

  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Code("/lumoraApp/devapp/ICatalog", 200000409)));
  CDeleteFile refused;
  refused.param.account = Account();
  refused.param.contentIDList = {kept};
  ASSERT_TRUE(Run(refused));
  EXPECT_EQ(refused.Status(), 200000409);
}

// Share links: made for a file and a folder into the caller's request, renamed with a new
// password, and deleted.
TEST_F(EditTaskEmulatorTest, ShareLinks) {
  const std::wstring home = Workspace();
  OutLinkRequest request;
  CCreateOutLink create;
  create.request = &request;
  create.param.account = Account();
  create.param.coIDLst = {PutFile(home, "f1.txt")};
  create.param.caIDLst = {MakeFolder(home, L"d1")};
  create.param.encrypt = 1;
  create.param.pubType = 1;
  ASSERT_TRUE(Run(create));
  ASSERT_EQ(create.Status(), 0);
  EXPECT_EQ(request.result, 0);
  ASSERT_EQ(request.links.size(), 2u);

  CModifyOutLink modify;
  modify.request = &request;
  modify.param.account = Account();
  modify.param.linkID = request.links[0].linkID;
  modify.param.passwdOpr = 2;
  modify.param.linkName = L"renamed";
  ASSERT_TRUE(Run(modify));
  EXPECT_EQ(modify.Status(), 0);
  EXPECT_EQ(modify.ret.String.size(), 4u);

  CDeleteOutLink remove;
  remove.request = &request;
  remove.param.account = Account();
  remove.param.linkIDs = {request.links[0].linkID, request.links[1].linkID};
  ASSERT_TRUE(Run(remove));
  EXPECT_EQ(remove.Status(), 0);
  CDeleteOutLink again;
  again.param = remove.param;
  ASSERT_TRUE(Run(again));
  EXPECT_NE(again.Status(), 0);
}

}  // namespace
