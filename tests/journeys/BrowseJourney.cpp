// Browsing into CJK-named folders and back, through the tiles, the address bar's path and
// its drop lists, at the main window's default size.
#include "FileViewJourney.h"

namespace journey {
namespace {

const std::string kInner = std::string(kCjkFolder) + "/内层 目录_1%";

class BrowseJourney : public FileViewJourney {
 protected:
  void SetUp() override {
    FileViewJourney::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(DemoCloud().MakeFolder(kCjkFolder).empty());
    ASSERT_FALSE(DemoCloud().MakeFolder(kInner).empty());
    ASSERT_FALSE(DemoCloud().PutFile(kInner + "/" + kCjkFile, "草稿\n").empty());
  }

  // The drop list that a click on the arrow opens (clicked again while none came): a window
  // of readable rows, not a black box. The list drops from the arrow, so a push pop-up
  // sliding in at the foot of the screen or a tool tip meanwhile is not taken for it; and
  // while it is open no push is closed, as a click elsewhere would close the list too.
  void ExpectReadableDropList(const std::optional<Rect>& arrow, const std::string& step) {
    ASSERT_TRUE(arrow) << "no such arrow";
    constexpr int kRowsAtLeast = 40;
    constexpr int kBelowArrow = 30;
    const auto list = Screen().OpenNewWindow([&] { Screen().Click(arrow->CenterX(), arrow->CenterY()); },
                                             [&](const WindowBox& w) {
                                               return w.height > kRowsAtLeast && w.y >= arrow->top &&
                                                      w.y <= arrow->bottom + kBelowArrow;
                                             });
    ASSERT_TRUE(list) << "no drop list came up (" << Shot(step + "-missing") << ")";
    const Rect rows{list->x + 6, list->y + 5, list->x + list->width - 7, list->y + list->height - 8};
    std::string shot;
    const bool drawn = WaitUntil([&] {
      shot = Shot(step);
      return !shot.empty() && ScreenPicture(shot).Share(rows, DarkerThan(120)) > 0.01;
    });
    ASSERT_TRUE(drawn) << "the drop list shows no text";
    const ScreenPicture picture(shot);
    EXPECT_LT(picture.Share(rows, DarkerThan(24)), 0.2) << "a black box";
    EXPECT_GT(picture.Share(rows, Near(kWhite, 24)), 0.5) << "no light background behind the rows";
    Screen().Key({"Escape"});
  }
};

// Into a CJK folder by a double click and one below it by Enter: the path shows all three
// segments, the first right after the category arrow; the first segment goes back to the
// root, the back button into the folder again.
// The category arrow's and a segment's drop lists show readable rows.
TEST_F(BrowseJourney, IntoACjkFolderAndBack) {
  OpenFiles();
  ASSERT_FALSE(WaitForSegments("root-path", 1).empty()) << "the root's path is not one segment";
  ASSERT_TRUE(OpenItem("旅行", "cjk-folder"));
  ASSERT_FALSE(WaitForSegments("cjk-folder-path", 2).empty());
  ASSERT_TRUE(OpenItem("内层", "inner-folder", true));
  const std::string inner = WaitForSegments("inner-folder-path", 3);
  ASSERT_FALSE(inner.empty()) << "the whole path does not show at the default size";
  ASSERT_TRUE(WaitForListing("inner-folder-listing"));

  const std::vector<Segment> path = AddressSegments(ScreenPicture(inner));
  ASSERT_TRUE(path[0].arrow.has_value()) << "the first segment has no arrow";
  const std::optional<Rect> categoryArrow = PageElement(Main(), "ArrowRightRadio");
  ASSERT_TRUE(categoryArrow);
  EXPECT_LT(path[0].text.left - categoryArrow->right, 30) << "a gap between the category arrow and the path";
  ExpectReadableDropList(path[0].arrow, "segment-drop-list");

  Screen().Click(path[0].text.CenterX(), path[0].text.CenterY());
  ASSERT_FALSE(WaitForSegments("back-at-root", 1).empty()) << "the first segment did not go to the root";
  EXPECT_TRUE(SelectByName("旅行", "root-again")) << "the root is not listed";

  ClickElement(PageElement(Main(), "BackAddrBtn"));
  EXPECT_FALSE(WaitForSegments("back-button", 3).empty()) << "back did not return into the folder";

  ExpectReadableDropList(PageElement(Main(), "ArrowRightRadio"), "category-drop-list");
}

class PlainDesktopBrowseJourney : public BrowseJourney {
 protected:
  PlainDesktopBrowseJourney() { compositor_ = false; }
};

// Without a compositing manager the drop lists are drawn over their own background: the
// rows stay readable instead of lying on a black box.
TEST_F(PlainDesktopBrowseJourney, DropListsAreReadable) {
  OpenFiles();
  ExpectReadableDropList(PageElement(Main(), "ArrowRightRadio"), "category-drop-list");
}

}  // namespace
}  // namespace journey
