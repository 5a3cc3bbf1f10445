#include <algorithm>
#include <string>

#include "Transport/FTLPool/CTaskJob.h"
#include "UploadFixture.h"
#include "plat/Text.h"

namespace {

class UploadFolderTest : public UploadFixture {
 protected:
  static tagCatalogInfo Folder(const std::wstring& id, const std::wstring& path) {
    tagCatalogInfo info;
    info.catalogID = id;
    info.path = path;
    return info;
  }

  // A file row below the folder element, and one below a folder whose path begins alike.
  void AddChildren(const TaskElementRecord& folder) {
    child_ = TaskElementRecord{};
    child_.TaskItemId = kItemId;
    child_.TaskIndex = 2;
    child_.Upload = 1;
    child_.ElementName = L"child.txt";
    child_.ElementPath = folder.FolderKey();
    child_.ParentId = folder.ElementId;
    InsertRow(child_);
    other_ = child_;
    other_.ElementPath = folder.Key() + L"x/";
    InsertRow(other_);
  }

  bool HasCall(const std::wstring& prefix) {
    const std::vector<std::wstring> calls = host_.Calls();
    return std::any_of(calls.begin(), calls.end(), [&](const std::wstring& c) { return c.rfind(prefix, 0) == 0; });
  }

  TaskElementRecord child_;
  TaskElementRecord other_;
};

// A made folder takes its real id, passes it to the rows below it, and replaces its
// virtual id in the catalogue cache.
TEST_F(UploadFolderTest, CreatedFolderReparentsItsChildren) {
  TaskElementRecord e = FolderElement("docs");
  AddChildren(e);
  service_.createAnswers = {{0, Folder(L"NEWFOLDER", L"")}};
  auto task = Task(e);
  ASSERT_TRUE(task->PrepareRun());
  ASSERT_TRUE(task->Run());
  EXPECT_TRUE(task->Finished);
  EXPECT_TRUE(task->Succeeded);
  ASSERT_EQ(service_.creates.size(), 1u);
  const tagCreateCatalogParam& p = service_.creates[0];
  EXPECT_EQ(p.parentCatalogID, kParentId);
  EXPECT_EQ(p.newCatalogName, L"docs");
  EXPECT_EQ(p.ownerMSISDN, service_.account);
  EXPECT_EQ(p.manualRename, L"1");
  EXPECT_TRUE(p.bIgnoreEvent);
  EXPECT_EQ(p.path, L"");
  EXPECT_EQ(task->Element.ElementId, L"NEWFOLDER");
  EXPECT_TRUE(HasCall(L"ReplaceId 1000PARENT VID_00112233445566778899AABBCCDDEEFF NEWFOLDER"));
  EXPECT_EQ(Row(e).ELEMENT_ID, L"NEWFOLDER");
  EXPECT_EQ(Row(child_).PARENT_ID, L"NEWFOLDER");
  EXPECT_EQ(Row(child_).SHAREPATH, L"");
  EXPECT_EQ(Row(other_).PARENT_ID, kVirtualId);
}

// In a shared folder the element keeps the path of the folder that holds it, and the
// children get the made folder's own path.
TEST_F(UploadFolderTest, SharedFolderPassesItsPathDown) {
  TaskElementRecord e = FolderElement("docs");
  e.SharePath = L"/S1/P1";
  AddChildren(e);
  service_.createAnswers = {{0, Folder(L"NEWFOLDER", L"/S1/P1/NEWFOLDER")}};
  auto task = Task(e);
  ASSERT_TRUE(task->Run());
  EXPECT_EQ(service_.creates[0].path, L"/S1/P1");
  EXPECT_EQ(task->Element.SharePath, L"/S1/P1");
  EXPECT_TRUE(HasCall(L"ReplaceId 1000PARENT VID_00112233445566778899AABBCCDDEEFF NEWFOLDER shared"));
  EXPECT_EQ(Row(child_).SHAREPATH, L"/S1/P1/NEWFOLDER");
}

// A child queued in the folder's item takes the made folder's id and path from the item, as
// its row holds them, without reading the row again.
TEST_F(UploadFolderTest, QueuedChildTakesItsParentFromTheItem) {
  TaskElementRecord e = FolderElement("docs");
  e.SharePath = L"/S1/P1";
  AddChildren(e);
  service_.createAnswers = {{0, Folder(L"NEWFOLDER", L"/S1/P1/NEWFOLDER")}};
  auto folder = TaskInItem(e);
  ASSERT_TRUE(folder->Run());
  ASSERT_TRUE(host_.TaskElementTable().DeleteByTaskIndex(kItemId, child_.TaskIndex));
  UploadTaskPtr child(new CTransportUploadTask(host_, service_));
  child->Init(child_, item_);
  child->PrepareRun();
  EXPECT_EQ(child->Element.ParentId, L"NEWFOLDER");
  EXPECT_EQ(child->Element.SharePath, L"/S1/P1/NEWFOLDER");
}

// A folder of that name is merged: asked again with manualRename "2", its id reaches the
// children; an upload into names the destination had enters a made folder into the cache
// instead of replacing an id, and never a merged one.
TEST_F(UploadFolderTest, ExistingFolderIsMerged) {
  struct Case {
    int conflict;
    bool exists;
    const wchar_t* call;  // expected, or null for neither call
  };
  const Case cases[] = {
      {CONFLICT_NONE, true, L"ReplaceId 1000PARENT VID_00112233445566778899AABBCCDDEEFF OLDFOLDER"},
      {CONFLICT_NAMES_TAKEN, true, nullptr},
      {CONFLICT_NAMES_TAKEN, false, L"NewElement OLDFOLDER 1000PARENT"},
  };
  int n = 0;
  for (const Case& c : cases) {
    TaskElementRecord e = FolderElement("docs" + std::to_string(++n));
    e.Conflict = c.conflict;
    AddChildren(e);
    service_.creates.clear();
    if (c.exists) {
      service_.createAnswers = {{200000408, Folder(L"", L"")}, {0, Folder(L"OLDFOLDER", L"")}};
    } else {
      service_.createAnswers = {{0, Folder(L"OLDFOLDER", L"")}};
    }
    const std::size_t callsBefore = host_.Calls().size();
    auto task = Task(e);
    ASSERT_TRUE(task->Run());
    EXPECT_TRUE(task->Succeeded) << n;
    ASSERT_EQ(service_.creates.size(), c.exists ? 2u : 1u) << n;
    if (c.exists) {
      EXPECT_EQ(service_.creates[1].manualRename, L"2");
    }
    EXPECT_EQ(task->Element.ElementId, L"OLDFOLDER");
    EXPECT_EQ(task->Element.InCache, c.exists ? 0 : 1) << n;
    EXPECT_EQ(Row(child_).PARENT_ID, L"OLDFOLDER") << n;
    const std::vector<std::wstring> calls = host_.Calls();
    const std::vector<std::wstring> added(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end());
    const bool anyCall = std::any_of(added.begin(), added.end(), [](const std::wstring& s) {
      return s.rfind(L"ReplaceId", 0) == 0 || s.rfind(L"NewElement", 0) == 0;
    });
    if (c.call == nullptr) {
      EXPECT_FALSE(anyCall) << n;
    } else {
      EXPECT_NE(std::find(added.begin(), added.end(), c.call), added.end()) << n;
    }
  }
}

// Refusals another run cannot mend end the folder at once; others may be retried.
TEST_F(UploadFolderTest, RefusalsOfTheService) {
  const std::string longName(81, 'd');
  struct Case {
    std::vector<int> codes;
    std::string name;
    const wchar_t* text;
    int state;
  };
  const Case cases[] = {
      {{9470}, "w1", L"文件名含有敏感词", TASK_STATE_FAILED},
      {{200009470}, "w2", L"文件名含有敏感词", TASK_STATE_FAILED},
      {{200000400}, longName, L"文件名长度超过限制", TASK_STATE_FAILED},
      {{200000400}, plat::ToUtf8(std::wstring(41, L'\U00020000')), L"文件名长度超过限制", TASK_STATE_FAILED},
      {{200000650}, "deep", L"目录层级超过20层限制", TASK_STATE_FAILED},
      {{200000400}, "short", L"云端文件夹创建失败", TASK_STATE_FAILED_RETRY},
      {{200000408, 500}, "merge", L"云端文件夹创建失败", TASK_STATE_FAILED_RETRY},
      {{-1}, "other", L"云端文件夹创建失败", TASK_STATE_FAILED_RETRY},
  };
  for (const Case& c : cases) {
    service_.creates.clear();
    service_.createAnswers.clear();
    for (int code : c.codes) service_.createAnswers.push_back({code, Folder(L"", L"")});
    TaskElementRecord e = FolderElement(c.name);
    AddChildren(e);
    auto task = Task(e, 3);
    ASSERT_TRUE(task->Run());
    EXPECT_TRUE(task->Finished);
    EXPECT_FALSE(task->Succeeded);
    EXPECT_EQ(service_.creates.size(), c.codes.size()) << c.name;
    EXPECT_EQ(TakeRunOutcome(*task), c.state) << c.name;
    EXPECT_EQ(task->Element.FailDescription, c.text) << c.name;
    EXPECT_EQ(Row(child_).PARENT_ID, kVirtualId) << c.name;
  }
}

}  // namespace
