#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "ManagerFixture.h"
#include "plat/Text.h"

namespace {

// The item of an edited file: the cloud copy's record comes through the seam, which answers
// one file "报告.docx" in folder "D" and records what it was asked.
class IncUploadItemsTest : public ManagerTest {
 protected:
  struct Asked {
    std::wstring folderId;
    std::wstring id;
    bool shared;
  };

  void SetUp() override {
    KeepQueued(seams_);
    seams_.cloudFileRecord = [this](const std::wstring& folderId, const std::wstring& id,
                                    bool shared) -> std::unique_ptr<CacheFile> {
      asked_.push_back({folderId, id, shared});
      if (folderId != L"D" || id != L"C1") return nullptr;
      auto file = std::make_unique<CacheFile>();
      file->Id = id;
      file->Name = L"报告.docx";
      file->ContentSize = 1234;
      file->Digest = L"0123456789ABCDEF0123456789ABCDEF";
      file->Etage = L"etag-7";
      file->FileVersion = L"v3";
      return file;
    };
    ASSERT_TRUE(InitManager());
    support::WriteFile(disk_.File("报告 (1).docx"), "edited text");
    local_ = plat::FromUtf8(disk_.File("报告 (1).docx"));
    Manager().Scratch().destinationLevel = 2;
  }

  std::unique_ptr<TaskEvent> IncEvent(const std::wstring& id, const std::wstring& path, const std::wstring& desPath) {
    auto event = Event(1, CONFLICT_INC_UPLOAD, desPath, {}, {});
    TaskEventEntry entry;
    entry.id = id;
    entry.localPath = path;
    event->fileList.push_back(entry);
    return event;
  }

  support::TempDir disk_;
  std::wstring local_;
  std::vector<Asked> asked_;
};

// The element is the cloud copy (id, name, size, digest, etag, version) kept in the edited
// file's folder and shown under the local name; the item counts the local file's bytes.
// It is stored, filed in the own store and queued.
TEST_F(IncUploadItemsTest, ElementCarriesTheCloudCopy) {
  ASSERT_TRUE(Manager().CreateIncUploadFileTaskItem(*IncEvent(L"C1", local_, L"D")));
  ASSERT_EQ(1u, asked_.size());
  EXPECT_FALSE(asked_[0].shared);
  ASSERT_EQ(1u, queued_.size());
  const QueuedTaskItem& queued = queued_[0];
  EXPECT_EQ(11, queued.Item.TotalSize);
  EXPECT_EQ(local_, queued.Item.TaskName);
  EXPECT_EQ(CONFLICT_INC_UPLOAD, queued.Item.Conflict);
  EXPECT_EQ(0, queued.Item.IsDirectory);
  EXPECT_EQ(L"C1", queued.Item.RootElementId);
  EXPECT_EQ(L"D", queued.Item.RootParentId);
  ASSERT_EQ(1u, queued.Queue.size());
  const TaskElementRecord& root = queued.Queue.at(1);
  EXPECT_EQ(L"C1", root.ElementId);
  EXPECT_EQ(L"", root.VirtualId);
  EXPECT_EQ(L"D", root.ParentId);
  EXPECT_EQ(L"报告.docx", root.ElementName);
  EXPECT_EQ(L"报告 (1).docx", root.DisplayName);
  EXPECT_EQ(plat::FromUtf8(disk_.File("")), root.ElementPath);
  EXPECT_EQ(1234, root.TotalSize);
  EXPECT_EQ(L"0123456789ABCDEF0123456789ABCDEF", root.Md5);
  EXPECT_EQ(L"etag-7", root.FileEtag);
  EXPECT_EQ(L"v3", root.FileVersion);
  EXPECT_EQ(1, root.InCache);
  EXPECT_NE(-1, EntryState(ownStore_, 1, L"D", L"C1"));
  EXPECT_TRUE(Manager().IsTaskItemExist(queued.Item.TaskItemId));

  const std::vector<tagTaskElementInfo> rows = ElementRows(queued.Item.TaskItemId);
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(L"C1", rows[0].ELEMENT_ID);
  EXPECT_EQ(L"0123456789ABCDEF0123456789ABCDEF", rows[0].MD5);
}

// Only the first entry counts, and there is no duplicate check: the same file twice makes
// two items.
TEST_F(IncUploadItemsTest, FirstEntryOnlyAndNoDuplicateCheck) {
  auto event = IncEvent(L"C1", local_, L"D");
  TaskEventEntry second;
  second.id = L"C2";
  second.localPath = local_;
  event->fileList.push_back(second);
  ASSERT_TRUE(Manager().CreateIncUploadFileTaskItem(*event));
  ASSERT_TRUE(Manager().CreateIncUploadFileTaskItem(*event));
  EXPECT_EQ(2u, queued_.size());
  ASSERT_EQ(2u, asked_.size());
  EXPECT_EQ(L"C1", asked_[1].id);
}

// Requests that cannot make an item: nothing asked of the cache for bad input, nothing
// stored or queued.
TEST_F(IncUploadItemsTest, BadInputAndUnknownCloudFileMakeNothing) {
  struct Case {
    const char* name;
    std::wstring id, path, desPath;
    bool entry;
    std::size_t asked;
  };
  const std::vector<Case> cases = {
      {"no entry", L"C1", local_, L"D", false, 0},
      {"no id", L"", local_, L"D", true, 0},
      {"no local path", L"C1", L"", L"D", true, 0},
      {"no folder", L"C1", local_, L"", true, 0},
      {"not in the listing", L"C9", local_, L"D", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked_.clear();
    auto event = IncEvent(c.id, c.path, c.desPath);
    if (!c.entry) event->fileList.clear();
    EXPECT_FALSE(Manager().CreateIncUploadFileTaskItem(*event));
    EXPECT_EQ(c.asked, asked_.size());
  }
  EXPECT_TRUE(queued_.empty());
  EXPECT_EQ(0, Manager().LastTaskItemId());
}

// A file from a share asks the share cache and goes into the share store.
TEST_F(IncUploadItemsTest, SharedFileAsksTheShareCache) {
  auto event = IncEvent(L"C1", local_, L"D");
  event->shareId = L"S1/S2";
  ASSERT_TRUE(Manager().CreateIncUploadFileTaskItem(*event));
  ASSERT_EQ(1u, asked_.size());
  EXPECT_TRUE(asked_[0].shared);
  ASSERT_EQ(1u, queued_.size());
  EXPECT_EQ(L"S1/S2", queued_[0].Queue.at(1).SharePath);
  EXPECT_NE(-1, EntryState(shareStore_, 1, L"D", L"C1"));
  EXPECT_EQ(-1, EntryState(ownStore_, 1, L"D", L"C1"));
}

// Beyond a limit the item is made failed: true, kept in the table only, not queued.
TEST_F(IncUploadItemsTest, LimitsMakeAFailedItem) {
  struct Case {
    const char* name;
    off_t size;
    int level;
    const wchar_t* failure;
  };
  const Case cases[] = {
      {"over 4G", 4294967296LL, 2, L"文件超过4G限制"},
      {"level 21", 1, 21, L"目录层级超过20层限制"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, truncate(disk_.File("报告 (1).docx").c_str(), c.size));
    Manager().Scratch().destinationLevel = c.level;
    ASSERT_TRUE(Manager().CreateIncUploadFileTaskItem(*IncEvent(L"C1", local_, L"D")));
    const int id = Manager().LastTaskItemId();
    TaskItemRecord item;
    ASSERT_TRUE(Manager().GetTaskItemInfo(id, item));
    EXPECT_EQ(TASK_STATE_FAILED_RETRY, item.State);
    EXPECT_EQ(1, item.HasFailedFile);
    ASSERT_EQ(1u, item.FailedElements.size());
    EXPECT_EQ(c.failure, item.FailedElements.begin()->second.FailDescription);
    EXPECT_TRUE(ElementRows(id).empty());
  }
  EXPECT_TRUE(queued_.empty());
}

}  // namespace
