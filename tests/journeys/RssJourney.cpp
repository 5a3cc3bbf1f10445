// The subscription page in the assembled client against the emulator's public accounts:
// the centre's tiles with their logos; a subscription from a tile's button, at the service
// and under my subscriptions, whose tiles are counted; an account's published folder
// listed, a file downloaded and another opened on the desktop after its download; the
// share link's QR code read back from the screen; the subscription cancelled, its folders
// gone from the back history at once; and a failed fetch of the list that leaves
// PubAcc.db's accounts as they were.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "Journey.h"
#include "ScreenPicture.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace journey {
namespace {

constexpr char kPubAccPath[] = "/lumoraApp/devapp/oxel_share.IPubAcc";
constexpr auto kBound = 60s;
// The tile layout of the view: margins, tile size, the button area right of the line.
constexpr int kTileLeft = 13;
constexpr int kTileTop = 13;
constexpr int kHeaderTop = 180;
constexpr int kTileWidth = 360;
constexpr int kTileHeight = 92;
constexpr int kTileStep = 13;  // between tiles, both ways
constexpr int kColumns = 2;    // at the main window's width
constexpr int kButtonX = 314;
constexpr int kBodyX = 150;
// The icon grid inside an account: the second and the third icon's middles.
constexpr int kSecondIconX = 271;
constexpr int kThirdIconX = 441;
constexpr int kIconY = 66;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

class RssJourney : public Journey {
 protected:
  // The subscription page's element on the screen.
  std::optional<Rect> RssElement(const std::string& name) const {
    const auto page = MainElement(*main_, "RssHwndObj");
    const auto rect = FormElement("RssSkin", "RssDUI", name);
    if (!page || !rect) return std::nullopt;
    return rect->Offset(page->left, page->top);
  }
  void ClickRss(const std::string& name) { ClickElement(RssElement(name)); }

  std::string Db() { return db_.empty() ? (db_ = FileInHome("PubAcc.db")) : db_; }
  std::string Query(const std::string& sql) { return Trimmed(Sqlite(Db(), sql).value_or("")); }
  std::string ServiceQuery(const std::string& sql) {
    return Trimmed(Sqlite(Service().DataDir() + "/emulator.db", sql).value_or(""));
  }
  bool WaitForQuery(const std::string& sql, const std::string& expected) {
    return WaitUntil([&] { return Query(sql) == expected; }, kBound);
  }

  // A tile of the tab's top level, and its account: the centre shows the recommendations
  // (under a header) while nothing is subscribed, else the unsubscribed accounts; my
  // subscriptions the accounts of share level 1, then the subscribed ones; each in the
  // list's order.
  struct Tile {
    std::string pubAccount;
    std::string catalogId;
    int top = 0;
    int index = 0;
  };
  bool CentreHeader() {
    return Query("select count(*) from PubAccInfo where SubFlag = 1 and ShareLev <> 1;") == "0" &&
           Query("select count(*) from PubAccInfo where SubFlag = 0 and RecommFlag = 1;") != "0";
  }
  // The condition on PubAccInfo's rows the tab's top level shows.
  std::string Shown(bool mine) {
    return mine ? "(SubFlag = 1 or ShareLev = 1)"
                : (CentreHeader() ? "(SubFlag = 0 and RecommFlag = 1)" : "(SubFlag = 0)");
  }
  Tile FindTile(bool mine, const std::string& pubAccount = {}) {
    const bool header = !mine && CentreHeader();
    const std::string where = Shown(mine);
    const std::string rows = Query("select PubAccount || '|' || CatalogId from PubAccInfo where " + where +
                                   " order by " + (mine ? "ShareLev <> 1, " : "") + "SortType;");
    std::istringstream lines(rows);
    int index = 0;
    for (std::string row; std::getline(lines, row); ++index) {
      const std::size_t bar = row.find('|');
      if (bar == std::string::npos || (!pubAccount.empty() && row.substr(0, bar) != pubAccount)) continue;
      return Tile{row.substr(0, bar), row.substr(bar + 1), header ? kHeaderTop : kTileTop, index};
    }
    return {};
  }
  // A point of the tile x pixels from its left, at its middle height.
  std::pair<int, int> TilePoint(const Tile& tile, int x) {
    const std::optional<Rect> view = RssElement("ListViewHwndObj");
    if (!view) return {0, 0};
    const int column = tile.index % kColumns;
    const int row = tile.index / kColumns;
    return {view->left + kTileLeft + column * (kTileWidth + kTileStep) + x,
            view->top + tile.top + row * (kTileHeight + kTileStep) + kTileHeight / 2};
  }
  // True once the view draws something at (x, y) of the screen: its colour there is not
  // the view's background, read at the view's bottom-right corner.
  bool DrawnAt(int x, int y) {
    return WaitUntil([&] {
      const std::optional<Rect> view = RssElement("ListViewHwndObj");
      if (!view) return false;
      const std::string probe = Screen().Screenshot("rss-probe");
      const std::optional<Rgb> background = Desktop::PixelOf(probe, view->right - 20, view->bottom - 4);
      const std::optional<Rgb> there = Desktop::PixelOf(probe, x, y);
      return background && there && !(*background == *there);
    }, kBound);
  }
  // The tile's left border is drawn.
  bool TileShown(const Tile& tile) {
    const auto [x, y] = TilePoint(tile, 0);
    return DrawnAt(x, y);
  }
  void ClickTile(const Tile& tile, int x) {
    const auto [px, py] = TilePoint(tile, x);
    Screen().Click(px, py);
  }
  bool Subscribed(const std::string& pubAccount) {
    return ServiceQuery("select count(*) from pubacc_subscription where pubaccount = '" + pubAccount + "';") == "1";
  }
  std::string LogoRequests() {
    std::string text;
    for (const support::JournalEntry& entry : Service().Journal()) {
      if (entry.path.find("logo") != std::string::npos) text += entry.method + " " + entry.path + "\n";
    }
    return text;
  }
  int PubAccRequests() {
    int count = 0;
    for (const support::JournalEntry& entry : Service().Journal()) {
      if (entry.path == kPubAccPath && entry.body.find("getPubAcc") != std::string::npos) ++count;
    }
    return count;
  }

  // The pixels of the back button as the screen shows it now.
  std::vector<Rgb> BackButtonLook() {
    const std::optional<Rect> button = RssElement("BackAddrBtn");
    if (!button) return {};
    const ScreenPicture picture(Screen().Screenshot("rss-back"));
    std::vector<Rgb> pixels;
    for (int y = button->top; y < button->bottom; ++y) {
      for (int x = button->left; x < button->right; ++x) pixels.push_back(picture.At(x, y));
    }
    return pixels;
  }

  std::optional<WindowBox> main_;
  std::string db_;
  support::TempDir downloads_;
};

}  // namespace

TEST_F(RssJourney, SubscribeOpenShareAndCancel) {
  main_ = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main_);
  ASSERT_TRUE(SetDownloadFolder(downloads_.Path()));
  ClickElement(MainElement(*main_, "RssRadio"));

  // The centre's tiles with the shown accounts' logos, downloaded into the thumbnail folder.
  ASSERT_TRUE(WaitUntil([&] { return std::atoi(Query("select count(*) from PubAccInfo;").c_str()) >= 5; }, kBound));
  ASSERT_TRUE(WaitForQuery("select count(*) from PubAccInfo where " + Shown(false) + " and (Thumbnail & 65535) <> 1;", "0"))
      << Query("select CatalogId, BigThumbURL, Thumbnail from PubAccInfo;") << LogoRequests();
  Shot("centre");
  const std::vector<Rgb> backDisabled = BackButtonLook();  // nothing to go back to yet
  ASSERT_FALSE(backDisabled.empty());

  // Subscribing with the first tile's button: at the service, in PubAcc.db and under my
  // subscriptions.
  const Tile first = FindTile(false);
  ASSERT_FALSE(first.pubAccount.empty());
  ClickTile(first, kButtonX);
  ASSERT_TRUE(WaitUntil([&] { return Subscribed(first.pubAccount); }, kBound));
  ASSERT_TRUE(WaitForQuery("select SubFlag from PubAccInfo where PubAccount = '" + first.pubAccount + "';", "1"));
  Shot("subscribed");
  // The pressed tile stays selected, so the status row counts nothing until a click beside
  // the tiles; my subscriptions then count their tiles, none selected there.
  const std::optional<Rect> count = RssElement("ChooseCountStatic");
  const std::optional<Rect> view = RssElement("ListViewHwndObj");
  ASSERT_TRUE(count && view);
  const auto counted = [&](const std::string& step) {
    return WaitUntil([&] { return ScreenPicture(Shot(step)).Share(*count, DarkerThan(200)) > 0.01; }, kBound);
  };
  Screen().Click(view->right - 60, view->bottom - 20);
  EXPECT_TRUE(counted("centre-counted")) << "no count below the centre";
  ClickRss("MyRssRadioBox");
  const Tile mine = FindTile(true, first.pubAccount);
  ASSERT_FALSE(mine.pubAccount.empty());
  EXPECT_TRUE(counted("mine")) << "no count below my subscriptions";

  // The account opened: its published folder is listed (CatalogInfo and FileInfo under it).
  ASSERT_TRUE(TileShown(mine));
  const auto [openX, openY] = TilePoint(mine, kBodyX);
  Screen().DoubleClick(openX, openY);
  ASSERT_TRUE(WaitUntil([&] {
    return Query("select count(*) from FileInfo where ParentId = '" + mine.catalogId + "';") != "0";
  }, kBound));
  Shot("folder");

  // A file of it downloaded with "下载": the second item (after the folder) selected first.
  const std::optional<Rect> folderView = RssElement("ListViewHwndObj");
  ASSERT_TRUE(folderView);
  ASSERT_TRUE(DrawnAt(folderView->left + kSecondIconX, folderView->top + kIconY));
  Screen().Click(folderView->left + kSecondIconX, folderView->top + kIconY);
  ClickRss("DownloadBtn");
  const std::string files = Query("select FileName || '|' || cast(ContentSize as integer) from FileInfo where ParentId = '" +
                                  mine.catalogId + "';");
  ASSERT_TRUE(WaitUntil([&] {
    std::istringstream rows(files);
    for (std::string row; std::getline(rows, row);) {
      const std::size_t bar = row.find('|');
      std::error_code error;
      const std::string local = downloads_.Path() + "/" + row.substr(0, bar);
      if (std::filesystem::exists(local, error) &&
          std::to_string(std::filesystem::file_size(local, error)) == row.substr(bar + 1)) {
        return true;
      }
    }
    return false;
  }, kBound));
  Shot("downloaded");

  // A file that is neither picture, sound nor video opened by a double click: it downloads
  // and the desktop's opener gets it. The third item is the second file by name.
  const std::string second = Query("select FileName from FileInfo where ParentId = '" + mine.catalogId +
                                   "' order by FileName limit 1 offset 1;");
  ASSERT_EQ(second, "notes.md");
  ASSERT_TRUE(DrawnAt(folderView->left + kThirdIconX, folderView->top + kIconY));
  Screen().DoubleClick(folderView->left + kThirdIconX, folderView->top + kIconY);
  const std::string opened = downloads_.Path() + "/" + second;
  ASSERT_TRUE(WaitUntil([&] { return !Client().OpenedByDesktop().empty(); }, kBound)) << "nothing was opened";
  EXPECT_EQ(Client().OpenedByDesktop(), std::vector<std::string>{opened});
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_regular_file(opened, error)) << "the opened file is not there";
  Shot("opened");
  ClickRss("HomePageBtn");

  // The share link of the selected tile: its QR code, read from the screen, is the link.
  ASSERT_TRUE(TileShown(mine));
  ClickTile(mine, kBodyX);
  const std::optional<WindowBox> popup =
      Screen().OpenNewWindow([&] { ClickRss("ShareLinkBtn"); }, [](const WindowBox& box) { return box.width == 501; });
  ASSERT_TRUE(popup);
  Shot("share-link");
  const std::optional<WindowBox> qr = Screen().OpenNewWindow([&] { Screen().Click(popup->x + 432, popup->y + 124); },
                                                             [](const WindowBox& box) { return box.width == 280; });
  ASSERT_TRUE(qr);
  const std::string shot = Shot("qr-code");
  support::TempDir scratch;
  const std::string decoded = scratch.File("zbar.out");
  ASSERT_TRUE(support::RunTool({"zbarimg", "-q", "--raw", shot}, decoded));
  const std::string suffix = Query("select SuffixUrl from PubAccInfo where PubAccount = '" + mine.pubAccount + "';");
  const std::string key = suffix.substr(suffix.find_last_of('/') + 1);
  // zbarimg's log holds its complaints too; the symbol's text is the line with the address.
  std::string link;
  std::istringstream lines(support::ReadFile(decoded));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("://") != std::string::npos) link = Trimmed(line);
  }
  EXPECT_TRUE(link.ends_with("/portal/pub/" + key)) << link;
  Screen().Key({"Escape"});
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<WindowBox> windows = Screen().Windows(".*");
    return std::none_of(windows.begin(), windows.end(), [](const WindowBox& box) { return box.width == 280; });
  }, kBound));

  // Cancelled after the question: gone at the service and from my subscriptions, and its
  // folders from the tab's history, so that back has nowhere to go.
  ASSERT_NE(BackButtonLook(), backDisabled) << "back is not offered towards the account's folders";
  ASSERT_TRUE(TileShown(mine));
  ClickTile(mine, kBodyX);
  ASSERT_TRUE(Screen().OpenWindow([&] { ClickRss("CancelRssBtn"); }, "^取消订阅$"));
  Screen().Key({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return !Subscribed(mine.pubAccount); }, kBound));
  ASSERT_TRUE(WaitForQuery("select SubFlag from PubAccInfo where PubAccount = '" + mine.pubAccount + "';", "0"));
  EXPECT_TRUE(WaitUntil([&] { return BackButtonLook() == backDisabled; }, kBound))
      << "back still leads to the cancelled account's folders";
  Shot("cancelled");

  // A fetch that fails at the service leaves the stored accounts as they were.
  const std::string stored = Query("select * from PubAccInfo order by CatalogId;");
  ASSERT_TRUE(Service().AddFault(support::EmulatorFault::Code(kPubAccPath, 200000500).Root("getPubAcc").Always()));
  const int requests = PubAccRequests();
  ClickRss("UpdateBtn");
  ASSERT_TRUE(WaitUntil([&] { return PubAccRequests() >= requests + 4; }, kBound));
  EXPECT_EQ(Query("select * from PubAccInfo order by CatalogId;"), stored);
  Shot("fetch-failed");
}

}  // namespace journey
