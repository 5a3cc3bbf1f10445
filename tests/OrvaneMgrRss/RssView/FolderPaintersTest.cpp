#include <gtest/gtest.h>

#include <filesystem>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Getters/CFolderGetter.h"
#include "RssView/CRDrawIconView.h"
#include "RssView/CRDrawListView.h"
#include "RssViewFixture.h"
#include "plat/Text.h"

namespace rss_view_test {
namespace {

constexpr plat::ui::SIZE kEmptyFolderPicture{150, 110};

class FolderPaintersTest : public TileFixture {
 protected:
  void SetUp() override {
    TileFixture::SetUp();
    const std::string path = program.File("images/MyDocImg/EmptyFolder.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    drawntest::WriteSolidImage(path, kEmptyFolderPicture.cx, kEmptyFolderPicture.cy, plat::ui::RGB(220, 200, 240));
  }
  // A published folder with a subfolder and a file.
  void ShowFolder() {
    cache.folderGetter->Clear();
    auto folder = std::make_unique<CacheFolder>();
    folder->Id = L"00019700101000000041";
    folder->Name = L"2024 合集";
    cache.folderGetter->AdoptItem(std::move(folder));
    auto file = std::make_unique<CacheFile>();
    file->Id = L"F1";
    file->Name = L"第1期_100%.pdf";
    file->ContentSize = 3 * 1024 * 1024;
    file->UpdateTime = L"20240501083015";
    cache.folderGetter->AdoptItem(std::move(file));
    cache.folderGetter->RebuildDisplayList(false);
  }
  std::vector<RECT> EmptyPictures() const {
    std::vector<RECT> out;
    for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Image)) {
      if (call.imageSize == kEmptyFolderPicture) out.push_back(call.rect);
    }
    return out;
  }
};

// The detail list's columns: name (320 past the leading margin), size and modification
// time, with their sort keys; the name column shows its arrow at first.
TEST_F(FolderPaintersTest, ListColumns) {
  CRDrawListView list(TestPictureDir());
  const CListColumns& columns = list.Columns();
  ASSERT_EQ(columns.Count(), 3);
  const struct {
    const wchar_t* title;
    int width, key, sort;
  } expected[] = {{L"文件名", ListMetrics::kLeftMargin + 320, 0, 2}, {L"大小", 130, 1, 0}, {L"修改时间", 120, 2, 0}};
  int left = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ListColumn& column = columns.At(i);
    EXPECT_EQ(column.title, expected[i].title);
    EXPECT_EQ(column.width, expected[i].width);
    EXPECT_EQ(column.key, expected[i].key);
    EXPECT_EQ(column.sort, expected[i].sort);
    EXPECT_EQ(column.visible, 1);
    EXPECT_EQ(column.left, left);
    left = column.right;
  }
}

// A row: the name, then size and time in grey; the folder's size cell stays empty.
TEST_F(FolderPaintersTest, ListRows) {
  ShowFolder();
  CRDrawListView list(TestPictureDir());
  list.SetViewData(&data);
  plat::ui::SIZE size;
  ASSERT_TRUE(list.Attach(view.GetSafeHwnd(), &size));
  dc.Clear();
  list.Paint(kClientW, kClientH, 0, 0, dc);
  EXPECT_TRUE(Drew(L"第1期_100%.pdf"));
  EXPECT_TRUE(Drew(L"2024 合集"));
  const DrawCall time = TextOf(L"2024/05/01 08:30");
  EXPECT_EQ(time.color, plat::ui::Color::FromRgb(CRDrawListView::kDetailColour));
  EXPECT_EQ(TextOf(L"3.00  MB").color, plat::ui::Color::FromRgb(CRDrawListView::kDetailColour));
}

// Both painters show the empty-folder picture of the program folder for an empty folder.
TEST_F(FolderPaintersTest, EmptyFolderPicture) {
  cache.folderGetter->Clear();
  const RECT centred{(kClientW - kEmptyFolderPicture.cx) / 2, (kClientH - kEmptyFolderPicture.cy) / 2,
                     (kClientW + kEmptyFolderPicture.cx) / 2, (kClientH + kEmptyFolderPicture.cy) / 2};
  CRDrawListView list(TestPictureDir());
  dc.Clear();
  EXPECT_TRUE(list.DrawEmptyImage(dc, kClientW, kClientH));
  EXPECT_EQ(EmptyPictures(), std::vector<RECT>{centred});
  CRDrawIconView icons(images, clock, TestPictureDir());
  dc.Clear();
  EXPECT_TRUE(icons.DrawEmptyImage(dc, kClientW, kClientH));
  EXPECT_EQ(EmptyPictures(), std::vector<RECT>{centred});
  CRDrawIconView without(images, clock, L"");
  EXPECT_FALSE(without.DrawEmptyImage(dc, kClientW, kClientH));
}

}  // namespace
}  // namespace rss_view_test
