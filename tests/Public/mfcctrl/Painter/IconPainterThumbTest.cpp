#include "IconPainterFixture.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"

namespace painter_test {
namespace {

using plat::ui::RECT;

class IconThumbTest : public IconPainterTest {
 protected:
  void SetUp() override {
    IconPainterTest::SetUp();
    painter.thumbFolder = plat::FromUtf8(thumbs.Path());
  }
  std::string ThumbFile(const std::string& id) const { return thumbs.File(id + ".jpg"); }
  // The requests handed over so far, one list per hand-over, as id and address.
  std::vector<std::vector<std::pair<std::wstring, std::wstring>>> TakeHanded() {
    std::vector<std::vector<std::pair<std::wstring, std::wstring>>> out;
    for (const auto& list : painter.handed) {
      out.emplace_back();
      for (const ThumbRequest& r : list) out.back().emplace_back(r.itemId, r.thumbnailUrl);
    }
    painter.handed.clear();
    return out;
  }

  support::TempDir thumbs;
};

using Handed = std::vector<std::vector<std::pair<std::wstring, std::wstring>>>;

// A thumbnail file on disk is decoded once, fitted to 70 x 76 and drawn at the bottom of
// the picture area instead of the file-type icon; nothing is asked for.
TEST_F(IconThumbTest, ThumbnailOnDiskIsDrawn) {
  drawntest::WriteSolidImage(ThumbFile("P1"), 140, 100, plat::ui::RGB(0, 0, 255));
  Show({ItemSpec().Style(1).Url(L"https://thumbs/P1").Id(L"P1")});
  const std::vector<plat::ui::DrawCall> dc = PaintRecorded();
  std::vector<RECT> drawn;
  for (const plat::ui::DrawCall& call : dc) {
    if (call.kind == plat::ui::DrawCall::Kind::Image && call.imageSize == plat::ui::SIZE{70, 50}) {
      drawn.push_back(call.rect);
    }
  }
  EXPECT_EQ(drawn, (std::vector<RECT>{{37, 47, 107, 97}}));
  EXPECT_TRUE(DrawnAt(dc, L"icon").empty());
  EXPECT_TRUE(painter.handed.empty());
}

// Missing thumbnails of one paint are handed over together; they are not asked for again
// at the next paints, only once their back-off has passed. Meanwhile the icon shows.
TEST_F(IconThumbTest, MissingThumbnailsAskedForOncePerBackOff) {
  Show({ItemSpec().Style(1).Url(L"https://thumbs/A").Id(L"A"),
        ItemSpec().Style(3).Url(L"https://thumbs/B").Id(L"B").Name(L"video")});
  const std::vector<plat::ui::DrawCall> dc = PaintRecorded();
  EXPECT_EQ(DrawnAt(dc, L"icon").size(), 2u);
  EXPECT_EQ(TakeHanded(), (Handed{{{L"A", L"https://thumbs/A"}, {L"B", L"https://thumbs/B"}}}));
  PaintRecorded();
  PaintRecorded();
  EXPECT_TRUE(TakeHanded().empty());
  clock.Advance(CPendingThumbs::kFirstWaitMs);
  PaintRecorded();
  EXPECT_EQ(TakeHanded().size(), 1u);

  // Once it arrived it is drawn and nothing more is asked for.
  drawntest::WriteSolidImage(ThumbFile("A"), 70, 76, plat::ui::RGB(0, 0, 255));
  drawntest::WriteSolidImage(ThumbFile("B"), 70, 76, plat::ui::RGB(0, 0, 255));
  clock.Advance(2 * CPendingThumbs::kFirstWaitMs);
  EXPECT_TRUE(DrawnAt(PaintRecorded(), L"icon").empty());
  EXPECT_TRUE(TakeHanded().empty());
}

// A thumbnail file that exists but does not decode is deleted and asked for again, after
// its back-off rather than at every paint.
TEST_F(IconThumbTest, UndecodableThumbnailDeletedAndAskedForAgain) {
  support::WriteFile(ThumbFile("C"), "no picture");
  Show({ItemSpec().Style(1).Url(L"https://thumbs/C").Id(L"C")});
  EXPECT_EQ(DrawnAt(PaintRecorded(), L"icon").size(), 1u);
  EXPECT_FALSE(plat::FileExists(plat::FromUtf8(ThumbFile("C"))));
  PaintRecorded();
  EXPECT_TRUE(TakeHanded().empty());
  clock.Advance(CPendingThumbs::kFirstWaitMs);
  PaintRecorded();
  EXPECT_EQ(TakeHanded(), (Handed{{{L"C", L"https://thumbs/C"}}}));
}

// Which items are looked up and asked for: pictures and videos only, public accounts by
// their own address, never an unsafe id or an empty address.
TEST_F(IconThumbTest, WhatIsAskedFor) {
  const struct {
    const char* name;
    ItemSpec item;
    bool asked;
  } cases[] = {
      {"picture", ItemSpec().Style(1).Url(L"https://t/1").Id(L"F1"), true},
      {"public account", ItemSpec().Kind('p').Style(1).Url(L"https://t/2").Id(L"F2"), true},
      {"document", ItemSpec().Style(0).Url(L"https://t/3").Id(L"F3"), false},
      {"no address", ItemSpec().Style(1).Id(L"F4"), false},
      {"folder", ItemSpec().Kind('d').Style(1).Id(L"F5"), false},
      {"id with a path", ItemSpec().Style(1).Url(L"https://t/6").Id(L"../F6"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Show({c.item});
    PaintRecorded();
    const Handed handed = TakeHanded();
    const Handed expected = c.asked ? Handed{{{c.item.id, c.item.thumbUrl}}} : Handed{};
    EXPECT_EQ(handed, expected);
  }
}

}  // namespace
}  // namespace painter_test
