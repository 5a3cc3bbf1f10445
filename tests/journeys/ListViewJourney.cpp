// The detail list ("视图" switches to it): the selected row is marked, a long folder
// scrolls by its scroll bar, an empty folder shows its pictures instead of a blank pane, and
// an upload shows in the state column while it runs.
#include <algorithm>
#include <cstdlib>

#include "FileViewJourney.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace journey {
namespace {

const std::string kLong = "大量 文件_300%";
const std::string kEmpty = "空的 文件夹_0%";
constexpr int kLongFiles = 300;
// The scroll bar's thumb (the skin's "scrollbar.bmp"); the empty folder's picture and the
// icon grid's upload hint ("EmptyFolder", "EmptyFolderDetail").
constexpr Rgb kThumb{0xC8, 0xC8, 0xC8};
constexpr Rgb kEmptyFolderFill{0xF6, 0xF0, 0xFB};
constexpr Rgb kUploadHint{0x6C, 0x00, 0xB6};
constexpr Rgb kFolderFront{0x9B, 0x4F, 0xDB};  // a folder's small icon: its front
constexpr Rgb kFolderBack{0x7C, 0x3F, 0xAF};   // and its back with the tab, above the front
constexpr int kBarWidth = 13;
constexpr Rgb kCancelLink{51, 128, 255};  // "取消" in the state column
// The list's columns from the view's left edge (margin, name, size, time) and the state
// column after them.
constexpr int kColumnsRight = 10 + 310 + 100 + 130;
constexpr int kStateWidth = 175;

class ListViewJourney : public FileViewJourney {
 protected:
  void SetUp() override {
    FileViewJourney::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(DemoCloud().MakeFolder(kLong).empty());
    ASSERT_TRUE(DemoCloud().Fill(kLong, 0, kLongFiles));
    ASSERT_FALSE(DemoCloud().MakeFolder(kEmpty).empty());
  }

  Rect VerticalBar() const {
    const Rect view = View();
    return {view.right - kBarWidth, view.top, view.right, view.bottom - kBarWidth};
  }
  // The thumb of the vertical scroll bar in a screenshot.
  std::optional<Rect> Thumb(const ScreenPicture& picture) const {
    return picture.Block(VerticalBar(), Near(kThumb, 16), 4);
  }
};

// A click marks its row with the selection's colour, beside the text and away from the
// other rows, which stay white; the status row counts the selected item. The row's tip lets
// a click through to the row it covers.
TEST_F(ListViewJourney, SelectedRowIsMarked) {
  OpenFiles();
  SwitchView();
  ASSERT_TRUE(WaitForListing("detail-list"));
  const std::string unselected = Shot("unselected");
  const std::optional<Rect> row = SelectByName("大量", "selected");
  ASSERT_TRUE(row) << "the selected row is not marked";
  const ScreenPicture picture(Shot("selected-row"));
  const int x = row->right - 40;  // past the text, before the row's end
  EXPECT_EQ(picture.At(x, row->CenterY()), kSelectedFill) << "the selected row's colour";
  EXPECT_EQ(picture.At(x, row->bottom + 20), kWhite) << "the next row is not marked";
  // The mark reaches the view's right edge, though the columns end before it; the folder's
  // icon stands whole in the middle of the marked row, as the name does.
  EXPECT_GE(row->right, View().right - 4) << "the row ends short of the view's edge";
  const ColourTest folder = [front = Near(kFolderFront, 24), back = Near(kFolderBack, 24)](const Rgb& colour) {
    return front(colour) || back(colour);
  };
  const std::optional<Rect> icon = picture.Block({row->left, row->top - 12, row->left + 50, row->bottom + 12}, folder, 3);
  ASSERT_TRUE(icon) << "no folder icon on the marked row";
  EXPECT_GE(icon->top, row->top) << "the icon reaches above the mark";
  EXPECT_LE(icon->bottom, row->bottom) << "the icon reaches below the mark";
  EXPECT_LE(std::abs((icon->top - row->top) - (row->bottom - icon->bottom)), 3)
      << "the icon is not in the row's middle: " << icon->top << ".." << icon->bottom << " in " << row->top << ".."
      << row->bottom;
  // "已选中1项" in place of the listing's "共10项".
  const std::optional<Rect> count = PageElement(Main(), "ChooseCountStatic");
  ASSERT_TRUE(count);
  const auto counted = [&](const std::string& shot) {
    return ScreenPicture(shot).Share(*count, DarkerThan(200)) > 0.01 &&
           Desktop::ChangedBox(unselected, shot, count->left, count->top, count->right - count->left,
                               count->bottom - count->top);
  };
  std::string shot;
  EXPECT_TRUE(WaitUntil([&] { return counted(shot = Shot("selected-count")); }))
      << "the status row does not count the selected item";

  // The pointer resting on the row brings its tip, which covers the next row; a click there
  // selects the next row, through the tip.
  Screen().MoveTo(row->left + 60, row->CenterY());
  const auto tip = Screen().WaitForWindow("^" + kLong + "$", {}, 30s);
  ASSERT_TRUE(tip) << "no tip on the resting pointer";
  const int nextRow = row->bottom + (row->bottom - row->top) / 2;
  ASSERT_LT(tip->y, nextRow) << "the tip covers nothing of the next row";
  Shot("row-tip");
  Screen().Click(std::min(tip->CenterX(), x), nextRow);
  EXPECT_FALSE(ShotWhen("next-row-selected", [&](const ScreenPicture& now) {
                 return now.At(x, nextRow) == kSelectedFill && now.At(x, row->CenterY()) == kWhite;
               }, 30s).empty())
      << "the tip took the click meant for the row under it";
}

// An upload dropped on the detail list shows after the last column while it runs, its
// state and percentage and the blue "取消"; once the file is in the cloud the state column is
// empty again.
TEST_F(ListViewJourney, UploadShowsInTheStateColumnWhileItRuns) {
  const std::wstring config = plat::FromUtf8(Home() + "/config/sdkconfig.ini");
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", L"UploadLimitSpeed", L"512", config.c_str()));
  const std::string name = "上传 中_50%.bin";
  constexpr std::size_t kBytes = 6 << 20;  // some twelve seconds at the limit
  support::TempDir local;
  support::WriteFile(local.File(name), std::string(kBytes, 'u'));
  OpenFiles();
  SwitchView();
  ASSERT_TRUE(WaitForListing("detail-list"));
  const Rect view = View();
  const Rect state{view.left + kColumnsRight, view.top,
                   std::min(view.left + kColumnsRight + kStateWidth, view.right - kBarWidth), view.bottom - kBarWidth};
  const auto linkShown = [&](const ScreenPicture& picture) {
    return picture.Block(state, Near(kCancelLink, 40), 3).has_value();
  };
  EXPECT_FALSE(linkShown(ScreenPicture(Shot("list-before-upload")))) << "a cancel link with no transfer";

  ASSERT_TRUE(Screen().DropFiles({local.File(name)}, view.right - 80, view.bottom - 40))
      << "the view did not take the drop";
  EXPECT_FALSE(ShotWhen("list-uploading", linkShown, 60s).empty()) << "the running upload shows no state column";
  ASSERT_TRUE(DemoCloud().WaitForFile(name, std::string(kBytes, 'u'), 180s)) << "the file did not arrive whole";
  EXPECT_FALSE(ShotWhen(
                   "list-uploaded", [&](const ScreenPicture& picture) { return !linkShown(picture); }, 60s)
                   .empty())
      << "the state column still shows after the upload";
}

// A folder of 300 files shows a scroll bar; dragging its thumb down shows later rows: the
// last row then renamed is one of the last files. A click on the track below the thumb
// pages down too.
TEST_F(ListViewJourney, LongFolderScrollsByItsBar) {
  OpenFiles();
  SwitchView();
  ASSERT_TRUE(OpenItem("大量", "long-folder"));
  std::optional<Rect> thumb;
  const std::string top = ShotWhen("scroll-bar", [&](const ScreenPicture& picture) {
    thumb = Thumb(picture);
    return thumb.has_value();
  });
  ASSERT_FALSE(top.empty()) << "no scroll bar";
  const Rect bar = VerticalBar();
  EXPECT_LT(thumb->bottom - thumb->top, (bar.bottom - bar.top) / 4) << "a thumb for a long list is short";
  EXPECT_LT(thumb->top - bar.top, 20) << "the list starts at its top";

  Screen().Click(bar.CenterX(), bar.bottom - 30);
  std::optional<Rect> paged;
  EXPECT_FALSE(ShotWhen("paged",
                        [&](const ScreenPicture& picture) {
                          paged = Thumb(picture);
                          return paged && paged->top > thumb->top;
                        })
                   .empty())
      << "a click on the track does not page down";

  const std::optional<Rect> start = paged ? paged : thumb;
  Screen().Drag(bar.CenterX(), start->CenterY(), bar.CenterX(), bar.bottom + 40);
  std::optional<Rect> end;
  ASSERT_FALSE(ShotWhen("dragged-to-the-end",
                        [&](const ScreenPicture& picture) {
                          end = Thumb(picture);
                          return end && end->bottom > bar.bottom - 20;
                        })
                   .empty())
      << "dragging the thumb does not scroll to the end";

  const Rect view = View();
  const int lastRow = view.bottom - kBarWidth - 20;
  Screen().Click(view.left + 120, lastRow);
  const std::optional<Rect> row = WaitForSelection("last-row");
  ASSERT_TRUE(row);
  ASSERT_TRUE(ChooseFromContextMenu(row->left + 60, row->CenterY(), "DocOneMenu-Open", "重命名",
                                    {"打开所在位置", "粘贴"}, "rename-menu"));
  Screen().Key({"ctrl+a"});
  Screen().Type("最后 看到_300%.txt");
  Screen().Key({"Return"});
  ASSERT_TRUE(DemoCloud().WaitForFolder(kLong, 10s));
  std::string renamedFrom;
  ASSERT_TRUE(WaitUntil([&] {
    const auto tree = DemoCloud().Tree();
    if (tree.count(kLong + "/最后 看到_300%.txt") == 0) return false;
    for (int i = 1; i <= kLongFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "file-%04d.txt", i);
      if (tree.count(kLong + "/" + name) == 0) renamedFrom = name;
    }
    return true;
  })) << "the row was not renamed";
  ASSERT_FALSE(renamedFrom.empty());
  EXPECT_GT(std::atoi(renamedFrom.c_str() + 5), kLongFiles - 30) << renamedFrom << " is no late row";
}

// An empty folder shows its picture in the detail list, and the upload hint beside the
// upload tile in the icon grid, instead of a blank pane.
TEST_F(ListViewJourney, EmptyFolderShowsTheUploadHint) {
  OpenFiles();
  ASSERT_TRUE(OpenItem("空的", "empty-folder"));
  const auto shows = [this](const ScreenPicture& picture) {
    const std::optional<Rect> empty = picture.Block(View(), Near(kEmptyFolderFill, 3), 60);
    return empty && empty->right - empty->left > 100;
  };
  const Rect view = View();
  const Rect hintArea{view.left, view.top, view.left + 400, view.top + 150};
  EXPECT_FALSE(ShotWhen("icon-grid",
                        [&](const ScreenPicture& picture) {
                          const std::optional<Rect> hint = picture.Bounds(hintArea, Near(kUploadHint, 40));
                          return shows(picture) && hint && hint->right - hint->left > 80;
                        })
                   .empty())
      << "no empty-folder picture and upload hint in the icon grid";
  SwitchView();
  EXPECT_FALSE(ShotWhen("detail-list", shows).empty()) << "no empty-folder picture in the detail list";
}

}  // namespace
}  // namespace journey
