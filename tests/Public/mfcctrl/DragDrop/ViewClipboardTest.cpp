#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "DragDropFixture.h"
#include "mfcctrl/DragDrop/FileListData.h"

namespace dragtest {
namespace {

using Keys = std::vector<std::wstring>;

Keys ClipboardKeys(const StagedItems& items) {
  Keys keys;
  for (const auto& r : items.items) keys.push_back(r.key);
  return keys;
}

// Copy and cut: refused without a selection, in the share-link view, for items in a
// transfer; a cut (not a copy) of a phone media folder is refused. Otherwise one staged file
// goes on the clipboard with the mark of the operation, and a cut marks its items.
TEST_F(DragDropTest, CopyAndCut) {
  struct Case {
    const char* name;
    std::vector<ViewSelectedItem> selection;
    bool shareLink;
    int copy;
    int result;
    Keys cutMarks;
  } cases[] = {
      {"nothing selected", {}, false, 1, -1, {}},
      {"share-link view", {File(L"a")}, true, 1, -1, {}},
      {"copy", {File(L"a"), Folder(L"f")}, false, 1, 0, {}},
      {"cut", {File(L"a"), Folder(L"f")}, false, 0, 0, {L"a", L"f"}},
      {"cut of phone pictures", {File(L"a"), Folder(L"x00019700101000000043")}, false, 0, -1, {}},
      {"cut of phone videos", {Folder(L"00019700101000000044")}, false, 0, -1, {}},
      {"copy of phone videos", {Folder(L"00019700101000000044")}, false, 1, 0, {}},
      {"uploading", {File(L"a"), File(L"b", 101)}, false, 1, -1, {}},
      {"downloading", {File(L"b", 250)}, false, 0, -1, {}},
      {"other state", {File(L"b", 100)}, false, 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileListData::EmptyClipboard();
    host.cutMarks = {L"stale"};
    host.selection = c.selection;
    host.shareLink = c.shareLink;
    EXPECT_EQ(dd.Clipboard().DoCopyOrCut(c.copy), c.result);
    const std::vector<std::wstring> files = FileListData::ClipboardFiles();
    if (c.result != 0) {
      EXPECT_TRUE(files.empty());
      continue;
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], plat::FromUtf8(dir.File("staging")) + L"/.OrvaneMgr_basefile_" + dd.Clipboard().Items().key + L".dat");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(FileListData::kGnomeCopied).left(4), c.copy ? "copy" : "cut\n");
    EXPECT_EQ(host.cutMarks, c.cutMarks);
    EXPECT_EQ(dd.Clipboard().Items().items.size(), c.selection.size());
  }
}

// Keys are the Ids, or the shown path and the Id in root kind 1; folders carry no digest.
TEST_F(DragDropTest, CopiedRecords) {
  host.selection = {File(L"a"), Folder(L"f")};
  for (int kind : {0, 1}) {
    host.rootKind = kind;
    ASSERT_EQ(dd.Clipboard().DoCopyOrCut(1), 0);
    const auto& records = dd.Clipboard().Items().items;
    const Keys expected = kind ? Keys{L"/root/shown/a", L"/root/shown/f"} : Keys{L"a", L"f"};
    EXPECT_EQ(ClipboardKeys(dd.Clipboard().Items()), expected);
    EXPECT_EQ(records[0].cloudPath, L"/root/shown/a");
    EXPECT_EQ(records[0].digest, L"d-a");
    EXPECT_EQ(records[1].folder, 1);
  }
}

// A copy pasted in the view asks for a cloud copy (files, folders, without "VID_" items)
// and stays on the clipboard; a cut pasted moves and leaves the clipboard empty. One selected
// folder is the target; one file or several items leave the shown folder the target.
TEST_F(DragDropTest, PasteOfOwnItems) {
  ViewSelectedItem vid = File(L"VID_1");
  host.selection = {File(L"a"), Folder(L"f"), vid};
  ASSERT_EQ(dd.Clipboard().DoCopyOrCut(1), 0);
  struct Target {
    std::vector<ViewSelectedItem> selection;
    int rootKind;
    const wchar_t* id;
  } targets[] = {
      {{Folder(L"t")}, 0, L"t"},
      {{Folder(L"t")}, 1, L"/root/shown/t"},
      {{File(L"a")}, 0, L"shown"},
      {{Folder(L"t"), Folder(L"u")}, 0, L"shown"},
      {{}, 0, L"shown"},
  };
  for (const auto& t : targets) {
    host.selection = t.selection;
    host.rootKind = t.rootKind;
    dd.Clipboard().DoPaste();
    ASSERT_FALSE(host.copies.empty());
    EXPECT_EQ(host.copies.back().first, t.id);
    EXPECT_EQ(host.copies.back().second.first, (Keys{L"a"}));
    EXPECT_EQ(host.copies.back().second.second, (Keys{L"f"}));
  }
  EXPECT_EQ(host.copies.size(), 5u);
  EXPECT_EQ(FileListData::ClipboardFiles().size(), 1u);

  host.rootKind = 0;
  host.selection = {File(L"a"), Folder(L"f")};
  ASSERT_EQ(dd.Clipboard().DoCopyOrCut(0), 0);
  host.selection = {Folder(L"t")};
  dd.Clipboard().DoPaste();
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0].second.id, L"t");
  EXPECT_EQ(host.moves[0].second.namePath, L"\\我的文件夹\\shown\\name-t");
  ASSERT_EQ(host.moves[0].first.size(), 2u);
  EXPECT_EQ(host.moves[0].first[1].id, L"f");
  EXPECT_EQ(host.moves[0].first[1].isFile, 0);
  EXPECT_TRUE(host.cutMarks.empty());
  EXPECT_TRUE(dd.Clipboard().Items().key.empty());
  EXPECT_TRUE(FileListData::ClipboardFiles().empty());
}

// Nothing moves while the view's data is being refreshed.
TEST_F(DragDropTest, PasteOfOwnItemsWaitsForData) {
  host.selection = {File(L"a")};
  ASSERT_EQ(dd.Clipboard().DoCopyOrCut(0), 0);
  host.ready = false;
  dd.Clipboard().DoPaste();
  EXPECT_TRUE(host.moves.empty());
  EXPECT_FALSE(dd.Clipboard().Items().key.empty());
}

// Local files on the clipboard are uploaded into the target, in move mode when they were
// cut (and then leave the clipboard); a staged file that is not this view's does nothing.
TEST_F(DragDropTest, PasteOfLocalFiles) {
  struct Case {
    const char* name;
    std::vector<std::wstring> files;
    int copy;
    size_t uploads;
    bool clipboardKept;
  } cases[] = {
      {"copied files", {L"/tmp/a", L"/tmp/b c"}, 1, 1, true},
      {"cut files", {L"/tmp/a"}, 0, 1, false},
      {"another view's staged file", {L"/tmp/OrvaneMgr/.OrvaneMgr_basefile_5.dat"}, 1, 0, true},
      {"no files", {}, 1, 0, false},
  };
  host.selection = {Folder(L"t")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.uploads.clear();
    FileListData::PutOnClipboard(c.files, c.copy);
    dd.Clipboard().DoPaste();
    ASSERT_EQ(host.uploads.size(), c.uploads);
    if (c.uploads) {
      EXPECT_EQ(host.uploads[0].copy, c.copy);
      EXPECT_EQ(host.uploads[0].target, L"t");
      EXPECT_EQ(host.uploads[0].paths, c.files);
    }
    EXPECT_EQ(!FileListData::ClipboardFiles().empty(), c.clipboardKept);
  }
}

}  // namespace
}  // namespace dragtest
