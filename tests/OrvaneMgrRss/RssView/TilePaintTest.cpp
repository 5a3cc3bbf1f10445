#include <gtest/gtest.h>

#include <filesystem>

#include "RssViewFixture.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"

namespace rss_view_test {
namespace {

using plat::ui::RGB;

const Account kMorning{L"A1", L"晨读", L"每天一篇好文章"};

class TilePaintTest : public TileFixture {};

// One tile: background, logo and its frame, name, description, the separator and the
// subscribe button, each where the tile's layout puts it.
TEST_F(TilePaintTest, TilePartsInPlace) {
  WriteLogo(L"A1", RGB(20, 160, 60));
  Show({kMorning});
  Paint();
  EXPECT_EQ(PlacesOf(RssTilePicture::kTileNormal), (std::vector<RECT>{{13, 13, 373, 105}}));
  EXPECT_EQ(PlacesOf(RssTilePicture::kMaskNormal), (std::vector<RECT>{{22, 22, 96, 96}}));
  EXPECT_EQ(PlacesOf(RssTilePicture::kDefaultLogo), std::vector<RECT>{}) << "the logo file is there";
  bool logo = false;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Image)) logo |= call.rect.left == 22 && call.rect.top == 22 && call.imageSize.cx <= 74 && call.imageSize != SizeOf(RssTilePicture::kMaskNormal);
  EXPECT_TRUE(logo) << "the cached logo at (x + 9, y + 9)";

  const DrawCall name = TextOf(L"晨读");
  EXPECT_EQ(name.text.bounds, (RECT{113, 20, 267, 40}));
  EXPECT_EQ(name.color, plat::ui::Color::FromRgb(RGB(102, 48, 188)));
  EXPECT_NE(name.text.flags & plat::ui::DT_END_ELLIPSIS, 0u);
  EXPECT_NE(name.text.flags & plat::ui::DT_SINGLELINE, 0u);
  EXPECT_EQ(name.text.font.Height(), 20);
  const DrawCall desc = TextOf(L"每天一篇好文章");
  EXPECT_EQ(desc.text.bounds, (RECT{113, 44, 267, 95}));
  EXPECT_NE(desc.text.flags & plat::ui::DT_WORDBREAK, 0u);
  EXPECT_EQ(desc.color, plat::ui::Color::FromRgb(RGB(103, 103, 103)));
  EXPECT_EQ(PlacesOf(RssTilePicture::kSubscribe), (std::vector<RECT>{{287, 17, 371, 101}}));

  const std::vector<DrawCall> lines = dc.CallsOf(DrawCall::Kind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rect, (RECT{281, 28, 281, 88}));
  EXPECT_EQ(lines[0].color, plat::ui::Color::FromRgb(RGB(205, 205, 205)));
}

// The button area by tab and state: subscribe, subscribed, open; a pending account shows
// the animation's frame and what is under way instead.
TEST_F(TilePaintTest, ButtonAreaByTabAndState) {
  const struct {
    int tab;
    short subscribed;
    bool pending;
    RssTilePicture picture;
    const wchar_t* text;
  } cases[] = {
      {0, 0, false, RssTilePicture::kSubscribe, nullptr},  {0, 1, false, RssTilePicture::kSubscribed, nullptr},
      {1, 1, false, RssTilePicture::kOpen, nullptr},       {1, 0, false, RssTilePicture::kOpen, nullptr},
      {0, 0, true, RssTilePicture::kLoading, L"正在订阅"}, {1, 1, true, RssTilePicture::kLoading, L"正在取消"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab * 10 + c.subscribed);
    Account account = kMorning;
    account.subscribed = c.subscribed;
    source.pending.clear();
    if (c.pending) source.pending.insert(L"A1");
    tiles.SetTab(c.tab);
    Show({account});
    Paint();
    const plat::ui::SIZE size = SizeOf(c.picture);
    const RECT expected = c.pending ? RECT{317, 34, 343, 60} : RECT{287, 17, 287 + size.cx, 17 + size.cy};
    EXPECT_EQ(PlacesOf(c.picture), (std::vector<RECT>{expected}));
    for (const wchar_t* text : {L"正在订阅", L"正在取消"}) {
      EXPECT_EQ(Drew(text), c.text != nullptr && std::wstring(c.text) == text);
    }
    if (c.text != nullptr) {
      EXPECT_EQ(TextOf(c.text).text.bounds, (RECT{287, 68, 371, 82}));
    }
  }
}

// The pending animation shows one 26-pixel frame of the strip at a time and wraps after
// the eighth.
TEST_F(TilePaintTest, PendingAnimationFrames) {
  source.pending.insert(L"A1");
  Show({kMorning});
  for (int step = 0; step <= CRDrawTileView::kFrames; ++step) {
    SCOPED_TRACE(step);
    Paint();
    const int frame = step % CRDrawTileView::kFrames;
    const std::vector<DrawCall> strip = ImagesAt({317, 34, 343, 60});
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].source, (RECT{26 * frame, 0, 26 * frame + 26, 26}));
    tiles.AdvanceFrame();
  }
}

// In my subscriptions an unread account's name is cut to at most 120 pixels and the new
// badge follows it 2 pixels on; read accounts and the centre show the full name cell.
TEST_F(TilePaintTest, UnreadBadgeInMySubscriptions) {
  const std::wstring longName = L"一个名字很长很长很长很长很长的订阅号";
  const struct {
    int tab;
    short readStatus;
    std::wstring name;
    bool badge;
  } cases[] = {{1, 2, longName, true}, {1, 2, L"短", true}, {1, 1, longName, false}, {0, 2, longName, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.name) + " tab " + std::to_string(c.tab));
    Account account = kMorning;
    account.name = c.name;
    account.readStatus = c.readStatus;
    tiles.SetTab(c.tab);
    Show({account});
    Paint();
    const DrawCall name = TextOf(c.name);
    plat::ui::RecordingDC measure;
    measure.SelectFont(name.text.font);
    const int width = std::min<int>(measure.GetTextExtent(c.name).cx, 120);
    const int right = c.badge ? 113 + width : 267;
    EXPECT_EQ(name.text.bounds, (RECT{113, 20, right, 40}));
    const std::vector<RECT> badges = PlacesOf(RssTilePicture::kNewBadge);
    EXPECT_EQ(badges, (c.badge ? std::vector<RECT>{{right + 2, 20, right + 34, 36}} : std::vector<RECT>{}));
  }
}

// The recommendations' header: its text, the one-key button and the link above the tiles,
// which start at 180; they scroll with the tiles; the link underlines while hot. Only the
// centre has it.
TEST_F(TilePaintTest, HeaderAboveRecommendations) {
  tiles.SetHeader(true);
  Show({kMorning, {L"A2", L"B", L""}, {L"A3", L"C", L""}, {L"A4", L"D", L""}, {L"A5", L"E", L""}});
  Paint();
  EXPECT_EQ(TextOf(L"你还没有订阅任何内容，为你推荐以下热门栏目").text.bounds, (RECT{0, 25, 800, 45}));
  EXPECT_EQ(PlacesOf(RssTilePicture::kOneKeyNormal), (std::vector<RECT>{{300, 70, 500, 116}}));
  EXPECT_EQ(TextOf(L"一键订阅").text.bounds, (RECT{300, 70, 500, 116}));
  EXPECT_EQ(TextOf(L"一键订阅").color, plat::ui::Color::FromRgb(RGB(255, 255, 255)));
  const DrawCall more = TextOf(L"查看更多");
  EXPECT_EQ(more.text.bounds, (RECT{340, 125, 460, 145}));
  EXPECT_EQ(more.color, plat::ui::Color::FromRgb(RGB(51, 128, 255)));
  EXPECT_FALSE(more.text.font.Underline());
  const std::vector<RECT> backgrounds = PlacesOf(RssTilePicture::kTileNormal);
  ASSERT_EQ(backgrounds.size(), 5u);
  EXPECT_EQ(backgrounds[0], (RECT{13, 180, 373, 272}));
  EXPECT_EQ(backgrounds[4], (RECT{13, 390, 373, 482}));

  tiles.OnMouseMove(0, 0, 400, 135, nullptr);
  EXPECT_EQ(tiles.HotPart(), CRDrawTileView::kPartMore);
  Paint(50);
  EXPECT_TRUE(TextOf(L"查看更多").text.font.Underline());
  EXPECT_EQ(TextOf(L"你还没有订阅任何内容，为你推荐以下热门栏目").text.bounds, (RECT{0, -25, 800, -5}));
  EXPECT_EQ(PlacesOf(RssTilePicture::kTileNormal).front(), (RECT{13, 130, 373, 222}));

  tiles.SetTab(1);
  Attach();
  Paint();
  EXPECT_FALSE(Drew(L"一键订阅"));
  EXPECT_EQ(PlacesOf(RssTilePicture::kTileNormal).front(), (RECT{13, 13, 373, 105}));
}

// An empty centre shows its picture and the button to my subscriptions; an empty my
// subscriptions paints nothing.
TEST_F(TilePaintTest, EmptyViews) {
  Show({});
  Paint();
  const plat::ui::SIZE picture = SizeOf(RssTilePicture::kEmptyCentre);
  EXPECT_EQ(PlacesOf(RssTilePicture::kEmptyCentre),
            (std::vector<RECT>{{(kClientW - picture.cx) / 2, (kClientH - picture.cy) / 2, (kClientW + picture.cx) / 2,
                                (kClientH + picture.cy) / 2}}));
  const RECT button{300, 344, 500, 390};
  EXPECT_EQ(PlacesOf(RssTilePicture::kOneKeyNormal), (std::vector<RECT>{button}));
  EXPECT_EQ(TextOf(L"我的订阅").text.bounds, button);

  tiles.SetTab(1);
  Attach();
  Paint();
  EXPECT_TRUE(dc.Calls().empty());
}

// Names as they are: CJK, blanks, "%" and "_" and "&" drawn verbatim; a long name cut
// with an ellipsis inside its cell; an empty name and description draw no text.
TEST_F(TilePaintTest, NamesDrawnVerbatimAndCut) {
  const std::wstring longName = L"Weekly_Digest of 100% Useful Things & More Things";
  Show({{L"A1", L"%s%d_%n 订阅", L"50% off_today"}, {L"A2", longName, L""}, {L"A3", L"  ", L"  "}, {L"A4", L"", L""}});
  Paint();
  EXPECT_EQ(TextOf(L"%s%d_%n 订阅").text.lines.front().text, L"%s%d_%n 订阅");
  EXPECT_TRUE(Drew(L"50% off_today"));
  const DrawCall cut = TextOf(longName);
  ASSERT_EQ(cut.text.lines.size(), 1u);
  const std::wstring shown = cut.text.lines.front().text;
  EXPECT_LT(shown.size(), longName.size());
  EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
  EXPECT_LE(cut.text.lines.front().rect.right, 386 + 254) << "inside the second tile's name cell";
  for (const DrawCall& text : Texts()) {
    if (text.text.text.empty()) {
      EXPECT_TRUE(text.text.lines.empty() || text.text.lines.front().text.empty());
    }
  }
}

// Logos come from the cache's folder under the catalogue id. Missing ones are asked for only
// from the service's HTTPS host and only under safe ids, again only after a wait; until they
// come the default logo shows. A logo file that does not decode is deleted and asked for
// again.
TEST_F(TilePaintTest, LogosFromTheServiceOnly) {
  WriteLogo(L"A1", RGB(20, 160, 60));
  support::WriteFile(LogoFile(L"A5"), "not a picture");
  Show({{L"A1", L"有图", L""},
        {L"A2", L"缺图", L""},
        {L"A3", L"外站", L"", 0, 1, 0, L"https://evil.example.test/logo.png"},
        {L"A4", L"明文", L"", 0, 1, 0, L"http://cloud.example.test:8443/logo.png"},
        {L"A5", L"坏图", L""},
        {L"../A6", L"坏号", L""},
        {L"A7", L"无图", L"", 0, 1, 0, L""}});
  Paint();
  ASSERT_EQ(tiles.handed.size(), 1u);
  std::vector<std::wstring> asked;
  for (const ThumbRequest& request : tiles.handed[0]) {
    asked.push_back(request.itemId);
    EXPECT_EQ(request.thumbnailUrl, kLogoUrl);
  }
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"A2"}));
  EXPECT_EQ(tiles.RefusedLogos(), 2) << "the foreign and the plain-HTTP address";
  EXPECT_EQ(PlacesOf(RssTilePicture::kDefaultLogo).size(), 6u);
  EXPECT_FALSE(std::filesystem::exists(LogoFile(L"A5"))) << "an undecodable logo is deleted";
  Paint();
  EXPECT_EQ(tiles.handed.size(), 1u) << "a logo still on its way is not asked for at every paint";
  clock.Advance(CPendingThumbs::kFirstWaitMs);
  Paint();
  ASSERT_EQ(tiles.handed.size(), 2u);
  asked.clear();
  for (const ThumbRequest& request : tiles.handed[1]) asked.push_back(request.itemId);
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"A2", L"A5"})) << "the deleted logo is asked for again";
}

// Screenshots with the program's own pictures: the centre with recommendations (logos, CJK,
// blanks, "%" and "_", a long name, a pending account), my subscriptions with unread
// badges, and the empty centre.
TEST_F(TilePaintTest, Screenshots) {
  WriteLogo(L"A1", RGB(20, 160, 60));
  WriteLogo(L"A3", RGB(230, 120, 20));
  WriteLogo(L"A5", RGB(40, 90, 200));
  const std::vector<Account> accounts = {
      {L"A1", L"晨读", L"每天清晨一篇好文章，陪你开始新的一天"},
      {L"A2", L"100%_精选_Weekly", L"每周精选 50% 的好内容, 以及 some_more_text"},
      {L"A3", L"一个名字非常非常非常非常非常长的订阅号", L"描述也很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长"},
      {L"A4", L"  ", L"  "},
      {L"A5", L"旅行 Travel", L"说走就走"},
  };
  const struct {
    int tab;
    bool header;
    std::vector<Account> shown;
    const char* file;
  } shots[] = {
      {0, true, accounts, "/rss-tiles-centre.png"},
      {1, false, accounts, "/rss-tiles-mine.png"},
      {0, false, {}, "/rss-tiles-empty.png"},
  };
  source.pending = {L"A5"};
  for (const auto& s : shots) {
    SCOPED_TRACE(s.file);
    std::vector<Account> shown = s.shown;
    for (Account& a : shown) {
      a.subscribed = s.tab == 1 ? 1 : a.id == L"A2" ? 1 : 0;
      a.readStatus = a.id == L"A1" || a.id == L"A3" ? 2 : 1;
    }
    TestTilePainter real{images, clock, ProgramDir(), ServiceUrlGate({kServiceUrl})};
    real.SetViewData(&data);
    real.SetSource(&source);
    real.SetTab(s.tab);
    real.SetHeader(s.header);
    Show(shown);
    plat::ui::SIZE size;
    ASSERT_TRUE(real.Attach(view.GetSafeHwnd(), &size));
    real.AdvanceFrame();
    plat::ui::BufferDC shot(kClientW, kClientH, plat::ui::Color::FromRgb(RGB(255, 255, 255)));
    real.Paint(kClientW, kClientH, 0, 0, shot);
    EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + s.file));
    if (!shown.empty()) {
      const int top = s.header ? 180 : 13;
      EXPECT_TRUE(drawntest::Near(shot.GetPixel(13 + 45, top + 45), RGB(20, 160, 60), 8)) << "the first logo";
    } else {
      EXPECT_FALSE(drawntest::Near(shot.GetPixel(400, 367), RGB(255, 255, 255), 8)) << "the button to my subscriptions";
    }
  }
}

}  // namespace
}  // namespace rss_view_test
