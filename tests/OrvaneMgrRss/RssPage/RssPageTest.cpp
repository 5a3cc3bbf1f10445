#include <QCoreApplication>

#include "RssPage/RssControls.h"
#include "RssPageFixture.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/skin/SkinTypes.h"

namespace {

using Lines = std::vector<std::wstring>;

// Creation binds every element of "RssDUI", starts the cache once with the view window
// and the session strings and shows the centre's tiles: back and forward disabled, the
// badges hidden, subscribe shown and cancel hidden, the view switch and sort hidden.
TEST_F(RssPageTest, CreationShowsTheCentreTiles) {
  EXPECT_EQ(journal.With(L"cache start"), Lines{L"cache start 13800138000 session-1"});
  EXPECT_EQ(cache.startedView, view.window.GetSafeHwnd());
  EXPECT_EQ(journal.With(L"view centre"), Lines{L"view centre home"});
  EXPECT_EQ(page->Tab(), 0);
  for (int control = 0; control < kRssCtrlCount; ++control) {
    EXPECT_NE(page->Controls().At(control), nullptr) << control;
  }
  EXPECT_FALSE(Enabled(kRssBack));
  EXPECT_FALSE(Enabled(kRssForward));
  EXPECT_FALSE(Visible(kRssNewNum));
  EXPECT_FALSE(Visible(kRssNewDoubleNum));
  EXPECT_TRUE(Visible(kRssSubscribe));
  EXPECT_FALSE(Visible(kRssCancel));
  EXPECT_FALSE(Visible(kRssViewChange));
  EXPECT_FALSE(Visible(kRssSort));
  EXPECT_FALSE(Enabled(kRssSubscribe));  // no tile selected
  EXPECT_FALSE(Enabled(kRssShareLink));
  Shot("centre");
}

// The badge: one digit in the single badge, 10 to 99 in the double one, "99+" above, none
// for 0; the host gets 4889 with the same values every time.
TEST_F(RssPageTest, NewContentBadge) {
  struct Case {
    int count;
    bool single;
    bool twoDigits;
    const wchar_t* text;
  };
  for (const Case& c : {Case{9, true, false, L"9"}, Case{10, false, true, L"10"}, Case{120, false, true, L"99+"},
                        Case{0, false, false, L""}}) {
    host.codes.clear();
    EXPECT_EQ(Send(WM_RSS_NEW_COUNT, static_cast<plat::WPARAM>(c.count << 16 | 3), 5), 1);
    EXPECT_EQ(Visible(kRssNewNum), c.single) << c.count;
    EXPECT_EQ(Visible(kRssNewDoubleNum), c.twoDigits) << c.count;
    if (c.single) {
      EXPECT_EQ(Text(kRssNewNum), c.text);
    }
    if (c.twoDigits) {
      EXPECT_EQ(Text(kRssNewDoubleNum), c.text);
    }
    EXPECT_EQ(host.codes, std::vector<int>{4889});
  }
}

// The tabs by click: my subscriptions swaps subscribe for cancel and shows its tab where it
// was; a click on the current tab goes home instead (tiles: nothing to do); the data point
// is recorded for every click.
TEST_F(RssPageTest, TabsByClick) {
  Send(WM_RSS_NEW_COUNT, static_cast<plat::WPARAM>(3 << 16), 0);
  Click(L"MyRssRadioBox");
  EXPECT_EQ(page->Tab(), 1);
  EXPECT_FALSE(Visible(kRssSubscribe));
  EXPECT_TRUE(Visible(kRssCancel));
  EXPECT_EQ(journal.With(L"view mine"), Lines{L"view mine"});
  Shot("mine");
  Click(L"RssCenterRadioBox");
  Click(L"RssCenterRadioBox");
  EXPECT_EQ(page->Tab(), 0);
  EXPECT_EQ(journal.With(L"usage"), (Lines{L"usage 13800138000 Mgr.Subscribe.Mine ",
                                           L"usage 13800138000 Mgr.Subscribe.Center ",
                                           L"usage 13800138000 Mgr.Subscribe.Center "}));
  EXPECT_EQ(journal.With(L"view centre"), (Lines{L"view centre home", L"view centre"}));
}

// The transfer line asks the host every second while the page shows: a count with the
// speed "0B/S" shows the count alone, a speed adds the time left; none hides the line.
TEST_F(RssPageTest, TransferLine) {
  host.summary.count = 3;
  host.summary.speed = L"0B/S";
  timers.Advance(1000);
  EXPECT_TRUE(Visible(kRssTransInfo));
  EXPECT_EQ(Text(kRssTransInfo), L"正在传输3个文件");
  host.summary.count = 2;
  host.summary.speed = L"1.2MB/S";
  host.summary.leftTime = L"00:01:10";
  timers.Advance(1000);
  EXPECT_EQ(Text(kRssTransInfo), L"正在传输2个文件,还有00:01:10,1.2MB/S");
  host.summary.count = 0;
  timers.Advance(1000);
  EXPECT_FALSE(Visible(kRssTransInfo));
}

// The line's timer runs only while transfers are listed: the second that finds none stops
// it, and only the notice that transfers run (or the page shown again) starts it, with its
// period of a second.
TEST_F(RssPageTest, TransferLineTimerRunsWithTheTransfers) {
  constexpr plat::UINT_PTR kLineTimer = 339;
  ASSERT_TRUE(timers.Running(kLineTimer));
  timers.Advance(1000);
  EXPECT_FALSE(timers.Running(kLineTimer));
  host.summary.count = 1;
  host.summary.speed = L"0B/S";
  timers.Advance(5000);
  EXPECT_FALSE(Visible(kRssTransInfo));
  Send(WM_RSS_TRANSFERS_ACTIVE, 0, 0);
  ASSERT_TRUE(timers.Running(kLineTimer));
  EXPECT_EQ(timers.Period(kLineTimer), 1000u);
  timers.Advance(1000);
  EXPECT_TRUE(Visible(kRssTransInfo));
  EXPECT_TRUE(timers.Running(kLineTimer));
}

// A subscribe from a tile records the data point before the cache has answered and queues
// the subscribe; a second click on the tile's mark while it is pending does nothing.
TEST_F(RssPageTest, SubscribeFromATile) {
  SelectTile(L"pa1", 0);
  EXPECT_TRUE(Enabled(kRssSubscribe));
  EXPECT_TRUE(Enabled(kRssShareLink));
  Click(L"DoRssNowBtn");
  EXPECT_EQ(journal.With(L"usage"), Lines{L"usage 13800138000 Mgr.Subscribe.OK pa1"});
  EXPECT_EQ(journal.With(L"cache change"), Lines{L"cache change 1 pa1"});
  view.selectedAccount->pending = 1;
  RssTileCommand command;
  command.code = kTileButton;
  command.flag = 1;
  command.pubAccount = L"pa1";
  RssAccountRef target{L"CAT-pa1", L"帐号pa1"};
  Send(WM_VIEW_COMMAND, reinterpret_cast<plat::WPARAM>(&command), reinterpret_cast<plat::LPARAM>(&target));
  EXPECT_EQ(journal.With(L"cache change").size(), 1u);
  EXPECT_EQ(journal.With(L"usage").size(), 1u);
}

// The answer 4971: failures give the box of the operation unless the host is locked;
// success in my subscriptions' tiles clears the selection and sets the more flag.
TEST_F(RssPageTest, SubscribeResults) {
  Send(WM_RSS_SUBSCRIBE_DONE, 1, 0);
  Send(WM_RSS_SUBSCRIBE_DONE, 2, 1);
  host.locked = true;
  Send(WM_RSS_SUBSCRIBE_DONE, 1, 1);
  EXPECT_EQ(journal.With(L"box"), (Lines{L"box 订阅操作失败。", L"box 取消订阅操作失败。"}));
  host.locked = false;
  Click(L"MyRssRadioBox");
  journal.lines.clear();
  Send(WM_RSS_SUBSCRIBE_DONE, 0, 1);
  EXPECT_EQ(journal.lines, (Lines{L"view clear", L"cache more"}));
}

// Subscribe all sends the unsubscribed tiles synchronously, marks each accepted one (an
// account subscribed already, "208000400", counts as the cache counts it) and reports a
// partial failure; with nothing to subscribe it only asks for more and refreshes.
TEST_F(RssPageTest, SubscribeAll) {
  ViewEvent(24);
  EXPECT_EQ(journal.With(L"cache"), (Lines{L"cache start 13800138000 session-1", L"cache more", L"cache refresh"}));
  journal.lines.clear();
  view.unsubscribed = {L"pa1", L"pa2", L"pa3"};
  cache.syncCode = L"1";
  cache.entryCodes[L"pa2"] = L"208000401";
  cache.entryCodes[L"pa3"] = L"208000400";
  ViewEvent(24);
  EXPECT_EQ(journal.lines, (Lines{L"cache sync 13800138000 pa1,pa2,pa3", L"cache flag pa1 1", L"cache flag pa3 1",
                                  L"box 部分订阅操作失败。", L"cache more", L"cache refresh"}));
  journal.lines.clear();
  view.unsubscribed = {L"pa2", L"pa3"};
  cache.entryCodes[L"pa3"] = L"208000401";
  ViewEvent(24);
  EXPECT_EQ(journal.With(L"box"), Lines{L"box 全部订阅操作失败。"});
  journal.lines.clear();
  cache.syncReturn = 9999;
  ViewEvent(24);
  EXPECT_EQ(journal.With(L"box"), Lines{L"box 全部订阅操作失败。"});
}

// Opening a file of an account the user did not subscribe asks first; any answer but
// "确定" stops the command and records nothing; "确定" subscribes and downloads.
TEST_F(RssPageTest, OpenFileAsksToSubscribeFirst) {
  EnterAccountFolders(L"pa1");
  view.selected = {1};
  journal.lines.clear();
  shell.answer = 2;
  ViewEvent(VCC_OPEN);
  EXPECT_EQ(journal.lines, Lines{L"box 你还未订阅该内容，需订阅后才能进行此操作，选择确定即可订阅"});
  shell.answer = 1;
  journal.lines.clear();
  ViewEvent(VCC_OPEN);
  EXPECT_EQ(journal.With(L"cache"), (Lines{L"cache sync 13800138000 pa1", L"cache flag pa1 1"}));
  EXPECT_EQ(journal.With(L"view download"), Lines{L"view download open"});
  EXPECT_TRUE(page->CurSubscribed());
  EXPECT_TRUE(page->ReturnToList());
  EXPECT_EQ(journal.With(L"usage"), Lines{L"usage 13800138000 Mgr.Subscribe.Center.Download pa1"});
}

// A picture opens in the host's photo preview in mode 3 at its position, with the view's
// items; the browse data point follows.
TEST_F(RssPageTest, PictureOpensThePhotoPreview) {
  Click(L"MyRssRadioBox");
  EnterAccountFolders(L"pa1");
  view.selected = {view.AddItem(kCacheItemFile, L"C2", L"图.jpg", 1)};
  journal.lines.clear();
  ViewEvent(VCC_OPEN);
  EXPECT_EQ(journal.lines, (Lines{L"host 4928", L"usage 13800138000 Mgr.Subscribe.Mine.Browse pa1"}));
}

// Cancelling: the confirmation first; in folder view nothing is recorded or sent after it;
// in tiles the data point and the queued cancel.
TEST_F(RssPageTest, CancelSubscription) {
  Click(L"MyRssRadioBox");
  SelectTile(L"pa1", 1);
  EXPECT_TRUE(Enabled(kRssCancel));
  journal.lines.clear();
  Click(L"CancelRssBtn");
  EXPECT_EQ(journal.lines, (Lines{L"box 取消订阅后你将无法即时获得资源更新通知，确定要取消吗？",
                                  L"usage 13800138000 Mgr.Subscribe.Cancel pa1", L"cache change 0 pa1"}));
  EnterAccountFolders(L"pa1");
  journal.lines.clear();
  page->OnBtnCancelRss();
  EXPECT_EQ(journal.lines, Lines{L"box 取消订阅后你将无法即时获得资源更新通知，确定要取消吗？"});
}

// An account of share level 1 can never be cancelled: the button stays disabled.
TEST_F(RssPageTest, FixedSubscriptionCannotBeCancelled) {
  Click(L"MyRssRadioBox");
  SelectTile(L"pa1", 1, 1);
  EXPECT_TRUE(page->FixedSubscription());
  EXPECT_FALSE(Enabled(kRssCancel));
}

// A share link needs one account with a link and a description: two tiles, or a record
// without them, give the notice; one tile opens the pop-up at the account's top (the
// tiles' folder, the root).
TEST_F(RssPageTest, ShareLink) {
  SelectTile(L"pa1", 0);
  view.selected.push_back(view.AddItem(kCacheItemPubAcc, L"CAT-pa2", L"帐号pa2"));
  journal.lines.clear();
  page->ShareLink();
  EXPECT_EQ(journal.lines, Lines{L"box 获取分享链接失败！"});
  SelectTile(L"pa1", 0);
  journal.lines.clear();
  Click(L"ShareLinkBtn");
  EXPECT_EQ(journal.lines, Lines{L"popup link pa1 00019700101000000001 帐号pa1"});
  view.selectedAccount->desc.clear();
  journal.lines.clear();
  page->ShareLink();
  EXPECT_EQ(journal.lines, Lines{L"box 获取分享链接失败！"});
}

// The QR request's path reaches the QR dialog, the record freed by the page.
TEST_F(RssPageTest, QrRequestOpensTheDialog) {
  auto path = std::make_unique<std::wstring>(L"/tmp/WeChatImage.bmp");
  Send(WM_RSS_SHOW_QR, reinterpret_cast<plat::WPARAM>(path.release()), 0);
  EXPECT_EQ(journal.With(L"popup"), Lines{L"popup qr /tmp/WeChatImage.bmp"});
}

// Sort commands: a key command inverts the direction, 109/110 ascending, 111/112 descending.
TEST_F(RssPageTest, SortCommands) {
  EnterAccountFolders(L"pa1");
  const struct {
    int id;
    int key;
    int direction;
  } cases[] = {{102, 0, 2}, {101, 0, 1}, {108, 1, 2}, {116, 2, 1}, {111, 2, 2}, {110, 2, 1}, {117, 1, 2}};
  for (const auto& c : cases) {
    Send(plat::skin::WM_DUI_MENUCOMMAND, static_cast<plat::WPARAM>(c.id), 0);
    EXPECT_EQ(view.sort.key, c.key) << c.id;
    EXPECT_EQ(view.sort.direction, c.direction) << c.id;
  }
}

// The sort menu keeps the view from taking the click that closes it; 50 ms after a menu
// command the view takes clicks again.
TEST_F(RssPageTest, ViewTakesClicksAgainAfterAMenuCommand) {
  EnterAccountFolders(L"pa1");
  Click(L"SortChangeRadio");
  ASSERT_FALSE(view.clickAccept);
  Send(plat::skin::WM_DUI_MENUCOMMAND, 102, 0);
  timers.Advance(49);
  EXPECT_FALSE(view.clickAccept);
  timers.Advance(1);
  EXPECT_TRUE(view.clickAccept);
  view.clickAccept = false;
  timers.Advance(1000);
  EXPECT_FALSE(view.clickAccept) << "the timer runs once";
}

// Inside an account the view switch and sort show, download and save follow the
// selection, and the details show the one selected file.
TEST_F(RssPageTest, FolderViewToolbarAndDetails) {
  EnterAccountFolders(L"pa1");
  EXPECT_TRUE(Visible(kRssViewChange));
  EXPECT_TRUE(Visible(kRssSort));
  EXPECT_FALSE(Enabled(kRssDownload));
  view.selected = {1};
  Send(WM_RSS_DETAILS, 0, 0);
  EXPECT_TRUE(Enabled(kRssDownload));
  EXPECT_TRUE(Enabled(kRssTransSave));
  EXPECT_EQ(Text(kRssFileName), L"说明.txt");
  EXPECT_EQ(Text(kRssFileFormat), L"文件");
  EXPECT_EQ(Text(kRssFileTime), L"修改时间:2026/12/16 09:30");
  view.selected = {0, 1};
  Send(WM_RSS_DETAILS, 0, 0);
  EXPECT_EQ(Text(kRssChooseCount), L"已选中2项");
  view.selected.clear();
  Send(WM_RSS_DETAILS, 0, 0);
  EXPECT_EQ(Text(kRssChooseCount), L"共2项");
  Click(L"ViewChangeBtn");
  EXPECT_EQ(view.painter, IRssPageView::kPainterList);
  Shot("folders");
}

// Opening a tile enters the account's folder with the account as the bar's tag; in my
// subscriptions the account is marked read. Home returns to the tiles.
TEST_F(RssPageTest, OpenTileAndHome) {
  Click(L"MyRssRadioBox");
  SelectTile(L"pa1", 1);
  journal.lines.clear();
  ViewEvent(VCC_OPEN);
  EXPECT_EQ(journal.lines, (Lines{L"usage 13800138000 Mgr.Subscribe.Mine.Open pa1", L"view clear", L"view read CAT-pa1",
                                  L"mine navigate CAT-pa1", L"view open CAT-pa1"}));
  EXPECT_EQ(mineBar.current.tag, L"pa1");
  EXPECT_TRUE(Enabled(kRssBack));
  Click(L"HomePageBtn");
  EXPECT_TRUE(view.tiles);
  EXPECT_EQ(mineBar.current.folder, L"00019700101000000001");
}

// In my subscriptions, Back towards folders of an account cancelled meanwhile removes that
// account's entries from the history before stepping back.
TEST_F(RssPageTest, BackSkipsAccountsCancelledMeanwhile) {
  Click(L"MyRssRadioBox");
  page->EnterFolder(L"CAT-pa1", L"帐号pa1");
  mineBar.current.tag = L"pa1";
  mineBar.history.back().tag = L"pa1";
  page->GoHome();
  page->EnterFolder(L"CAT-pa2", L"帐号pa2");
  mineBar.history.back().tag = L"pa2";
  mineBar.current.tag = L"pa2";
  page->GoBack();  // to the root
  ASSERT_EQ(mineBar.current.folder, L"00019700101000000001");
  cache.subscribed[L"pa1"] = 0;
  journal.lines.clear();
  page->GoBack();
  EXPECT_EQ(journal.With(L"mine remove"), Lines{L"mine remove pa1"});
  for (const FakeBar::Entry& entry : mineBar.history) EXPECT_NE(entry.tag, L"pa1");
}

// An account gone from the shown tab while its folder shows: out of the history, and home.
TEST_F(RssPageTest, AccountGoneGoesHome) {
  EnterAccountFolders(L"pa1");
  ASSERT_EQ(centreBar.current.tag, L"pa1");
  auto record = std::make_unique<RssGoneRecord>(RssGoneRecord{3, 0, L"pa1"});
  Send(WM_RSS_ACCOUNT_GONE, reinterpret_cast<plat::WPARAM>(record.release()), 0);
  EXPECT_EQ(journal.With(L"centre remove"), Lines{L"centre remove pa1"});
  EXPECT_TRUE(view.tiles);
}

// An account cancelled while my subscriptions show their tiles leaves that tab's history at
// once, without going anywhere; one gone from the other tab leaves only that tab's history.
TEST_F(RssPageTest, AccountGoneLeavesTheHistoryAtOnce) {
  Click(L"MyRssRadioBox");
  EnterAccountFolders(L"pa1");
  Click(L"HomePageBtn");
  ASSERT_TRUE(view.tiles);
  ASSERT_TRUE(Enabled(kRssBack));
  journal.lines.clear();
  const auto gone = [this](int tab, const std::wstring& id) {
    auto record = std::make_unique<RssGoneRecord>(RssGoneRecord{kAccountGoneKind, tab, id});
    Send(WM_RSS_ACCOUNT_GONE, reinterpret_cast<plat::WPARAM>(record.release()), 0);
  };
  gone(1, L"pa1");
  EXPECT_EQ(journal.lines, Lines{L"mine remove pa1"});
  for (const FakeBar::Entry& entry : mineBar.history) EXPECT_NE(entry.tag, L"pa1");
  EXPECT_EQ(mineBar.current.folder, L"00019700101000000001");
  journal.lines.clear();
  gone(0, L"pa2");
  EXPECT_EQ(journal.lines, Lines{L"centre remove pa2"});
}

// The bars' choices: a root's name switches to its tab; another folder opens with the
// entry's tag as the account acted on, and in my subscriptions an account's top folder is
// marked read.
TEST_F(RssPageTest, AddressBarChoices) {
  const auto choose = [this](const std::wstring& id, const std::wstring& name, const std::wstring& parent,
                             const std::wstring& tag) {
    auto entry = std::make_unique<AddrListEntry>(AddrListEntry{id, name, parent, tag});
    Send(WM_ADDR_NAVIGATE, reinterpret_cast<plat::WPARAM>(entry.release()), 0);
  };
  choose(L"00019700101000000001", L"我的订阅", L"", L"");
  EXPECT_EQ(page->Tab(), 1);
  journal.lines.clear();
  choose(L"CAT-pa1", L"帐号pa1", L"00019700101000000001", L"pa1");
  EXPECT_EQ(journal.lines, (Lines{L"mine navigate CAT-pa1", L"view open CAT-pa1", L"view read CAT-pa1"}));
  EXPECT_EQ(page->PubAccount(), L"pa1");
  choose(L"00019700101000000001", L"订阅中心", L"", L"");
  EXPECT_EQ(page->Tab(), 0);
}

// The transfer indicator (4993) shows while the host has no transfer manager and l is set;
// a selected file's type picture is asked for by its id and name, in that order.
TEST_F(RssPageTest, TransferIndicatorAndTypePicture) {
  Send(WM_RSS_TRANSFER_BADGE, 0, 1);
  EXPECT_TRUE(Visible(kRssTranState));
  Send(WM_RSS_TRANSFER_BADGE, 0, 0);
  EXPECT_FALSE(Visible(kRssTranState));
  int manager = 0;
  host.transferManager = &manager;
  Send(WM_RSS_TRANSFER_BADGE, 0, 1);
  EXPECT_FALSE(Visible(kRssTranState));

  EnterAccountFolders(L"pa1");
  view.selected = {1};
  Send(WM_RSS_DETAILS, 0, 0);
  EXPECT_EQ(host.pictureFirst, L"C1");
  EXPECT_EQ(host.pictureSecond, L"说明.txt");
}

}  // namespace
