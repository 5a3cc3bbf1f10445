#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheLinkItem.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "DocWindowFixture.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/MyDocumentDlg.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/Screenshot.h"
#include "support/WideNames.h"

// Reaches the entries that the tool bar, the menus and the host's codes call.
class NavigationProbe {
 public:
  explicit NavigationProbe(CMyDocumentDlg& page) : page_(page) {}
  void OpenFolder(const std::wstring& id) { page_.OpenFolder(id, L"name of " + id); }
  bool EnterCategory(const std::wstring& name, int index) { return page_.EnterCategory(name, index); }
  void SwitchCategory(int index) { page_.SwitchCategory(index); }
  void GoHome() { page_.GoHome(); }
  void SearchButton() { page_.OnSearchBtn(); }
  void UpdateOutLinkButtons() { page_.UpdateOutLinkButtons(); }
  void CheckShareLink() { page_.CheckShareLink(); }
  void CancelShareLinks() { page_.CancelShareLinks(); }
  void CopyShareLinks() { page_.CopyShareLinks(); }
  void OpenLink() { page_.OnOutLinkViewDBLButtonUp(); }
  void LocateItem(const std::wstring& item, const std::wstring& folder) { page_.LocateItem(item, folder); }
  void OpenSelectedLocation() { page_.OpenSelectedLocation(); }
  void RemoveFromHistory(const std::vector<std::wstring>& ids) { page_.RemoveFromHistory(ids); }

 private:
  CMyDocumentDlg& page_;
};

namespace {

using namespace docwindow;
using Entries = std::vector<std::wstring>;

const std::wstring kA = L"1120150219000000000A";
const std::wstring kB = L"1120150219000000000B";
const std::wstring kC = L"1120150219000000000C";
const std::wstring kD = L"1120150219000000000D";
// Folder ids as the locating requests carry them, with the root's id in them.
const std::wstring kInA = kRoot + L"/" + kA;
const std::wstring kInB = kRoot + L"/" + kB;
const std::wstring kTitle = L"\"报告\"的搜索结果";
const std::wstring kPictures = L"*图片*";

class NavigationTest : public DocWindowTest {
 protected:
  CMyDocumentDlg& OpenPage() {
    Open();
    probe = std::make_unique<NavigationProbe>(*dlg);
    views.calls.clear();
    return *dlg;
  }
  plat::LRESULT Send(plat::UINT message, plat::WPARAM w = 0, plat::LPARAM l = 0) const {
    return plat::SendMessage(dlg->GetSafeHwnd(), message, w, l);
  }
  // The address bar's request to go to id.
  void Navigate(const std::wstring& id, const std::wstring& name = L"segment") const {
    Send(WM_ADDR_NAVIGATE, reinterpret_cast<plat::WPARAM>(new AddrChoicePair(id, name)));
  }
  plat::LRESULT Key(plat::UINT key) const { return Send(WM_DOC_VIEW_KEY, key); }
  plat::skin::CtrlBase* SearchBox() const { return dlg->Controls()[DocCtrl::SearchEdit]; }
  std::wstring SearchText() const {
    SearchBox()->ctrl->SelectElement(SearchBox()->id);
    return SearchBox()->ctrl->GetEditText();
  }
  // The user changes the search box's text; key 13 is Enter.
  void Type(const std::wstring& text, plat::LPARAM key = 0) const {
    SearchBox()->ctrl->SelectElement(SearchBox()->id);
    SearchBox()->ctrl->SetEditText(text);
    Send(plat::skin::WM_DUI_EDITCHANGE, reinterpret_cast<plat::WPARAM>(SearchBox()), key);
  }
  void Search(const std::wstring& text) {
    Type(text, 13);
    timers.Advance(1);
  }
  Entries BarHistory() const { return dlg->AddressBar().GetHistory(); }
  bool Enabled(DocCtrl which) const { return dlg->Controls().IsEnabled(which); }
  bool Visible(DocCtrl which) const { return dlg->Controls().IsVisible(which); }
  bool Called(const std::wstring& call) const {
    return std::find(views.calls.begin(), views.calls.end(), call) != views.calls.end();
  }
  CacheLinkItem& AddLink(const std::wstring& id, const std::wstring& address, const std::wstring& code,
                         bool select = true) {
    auto& link = static_cast<CacheLinkItem&>(views.view->Add(kCacheItemLink, id, L"link " + id, select));
    link.Address = address;
    link.Password = code;
    return link;
  }

  std::unique_ptr<NavigationProbe> probe;
};

// Address-bar requests: the same place only records it, a temporary id does nothing, a
// folder is entered and pushed, the root goes home, a category name enters the category.
TEST_F(NavigationTest, AddressBarNavigation) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(L"VID_0123");
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_TRUE(views.calls.empty());

  Navigate(kRoot);
  EXPECT_TRUE(views.calls.empty()) << "the root while at the root only records it";
  EXPECT_EQ(BarHistory(), Entries{kRoot});

  Navigate(kA, L"A");
  EXPECT_EQ(page.CurrentLocation(), kA);
  EXPECT_EQ(page.LastFolder(), kA);
  EXPECT_EQ(views.calls, (Entries{L"ForgetSelection", L"EnterFolder " + kA, L"FolderName A", L"AcceptFileDrops",
                                  L"ResetLocationSort"}));
  EXPECT_EQ(page.AddressBar().GetCurrentPath(), kA);
  EXPECT_TRUE(Enabled(DocCtrl::BackAddr));
  EXPECT_FALSE(Enabled(DocCtrl::ForwardAddr));

  views.calls.clear();
  Navigate(kA, L"A");
  EXPECT_TRUE(views.calls.empty()) << "the current folder again";
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA}));

  Navigate(kRoot);
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_TRUE(Called(L"EnterFolder " + kRoot));
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA, kRoot}));
  EXPECT_EQ(page.CategoryIndex(), 0);

  Navigate(L"图片", L"图片");
  EXPECT_EQ(page.CurrentLocation(), kPictures);
  EXPECT_TRUE(page.IsCategoryShown());
  EXPECT_EQ(page.CategoryIndex(), 1);
  EXPECT_TRUE(Called(L"EnterCategory 1"));
  EXPECT_TRUE(dlg->Controls().IsChecked(DocCtrl::PicRadio));
  EXPECT_FALSE(dlg->Controls().IsChecked(DocCtrl::AllFileRadio));
  EXPECT_TRUE(dlg->AddressBar().IsLabelShown());
  EXPECT_FALSE(Enabled(DocCtrl::NewFolder)) << "no new folder in a category";
  EXPECT_FALSE(Enabled(DocCtrl::UpLoad));

  views.calls.clear();
  const Entries before = BarHistory();
  Navigate(L"图片", L"图片");
  EXPECT_TRUE(views.calls.empty()) << "the same category again does nothing";
  EXPECT_EQ(BarHistory(), before);

  Navigate(kRoot);
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_FALSE(page.IsCategoryShown());
  EXPECT_TRUE(Called(L"NoCategoryMode"));
  EXPECT_TRUE(dlg->Controls().IsChecked(DocCtrl::AllFileRadio));
}

// Stepping back, then onto the folder that is the next entry keeps the forward entries;
// any other folder drops them.
TEST_F(NavigationTest, HistoryKeepsOrDropsForwardEntries) {
  CMyDocumentDlg& page = OpenPage();
  for (const std::wstring& id : {kA, kB, kC}) Navigate(id);
  EXPECT_EQ(Key(plat::ui::VK_LEFT), 1);
  EXPECT_EQ(Key(plat::ui::VK_BACK), 1);
  EXPECT_EQ(page.CurrentLocation(), kA);
  EXPECT_EQ(page.LastFolder(), kA);
  EXPECT_TRUE(Enabled(DocCtrl::ForwardAddr));
  EXPECT_EQ(dlg->AddressBar().GetHistoryIndex(), 1);

  probe->OpenFolder(kB);
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA, kB, kC}));
  EXPECT_TRUE(Enabled(DocCtrl::ForwardAddr)) << "the forward entry stays";
  Key(plat::ui::VK_RIGHT);
  EXPECT_EQ(page.CurrentLocation(), kC);
  EXPECT_FALSE(Enabled(DocCtrl::ForwardAddr));

  Key(plat::ui::VK_LEFT);
  Key(plat::ui::VK_LEFT);
  probe->OpenFolder(kD);
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA, kD}));
  EXPECT_FALSE(Enabled(DocCtrl::ForwardAddr));
  Key(plat::ui::VK_RIGHT);
  EXPECT_EQ(page.CurrentLocation(), kD) << "nothing forward";

  for (int i = 0; i < 5; ++i) Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_FALSE(Enabled(DocCtrl::BackAddr));
  EXPECT_TRUE(Enabled(DocCtrl::ForwardAddr));
}

// Search texts of emoji, plane-2 CJK and combining marks reach the search and its title as
// typed; the box's 64-unit limit takes a character beyond U+FFFF whole or not at all.
TEST_F(NavigationTest, SearchTextsBeyondSixteenBits) {
  CMyDocumentDlg& page = OpenPage();
  std::vector<std::wstring> texts;
  for (const support::WideName& c : support::WideNames()) texts.push_back(c.name);
  texts.push_back(L"a" + std::wstring(32, L'\U0001F600'));
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(plat::ToUtf8(text));
    const std::wstring kept = text.size() == 33 ? L"a" + std::wstring(31, L'\U0001F600') : text;
    views.calls.clear();
    Search(text);
    EXPECT_EQ(SearchText(), kept);
    EXPECT_TRUE(Called(L"EnterSearch " + kept));
    EXPECT_EQ(page.CurrentLocation(), L"\"" + kept + L"\"的搜索结果");
  }
}

// Back and forward through a folder, a search and a category: a search entry runs the
// search again with its text, a category entry switches to it, a folder entry ends both.
TEST_F(NavigationTest, BackAndForwardThroughSearchAndCategory) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(kA);
  Search(L"报告");
  EXPECT_TRUE(page.IsSearching());
  EXPECT_EQ(page.CurrentLocation(), kTitle);
  EXPECT_TRUE(Called(L"EnterSearch 报告"));

  Navigate(L"图片", L"图片");
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA, kTitle, kPictures})) << "the search was recorded first";
  EXPECT_EQ(SearchText(), L"") << "a category ends the search";
  EXPECT_FALSE(page.IsSearching());

  views.calls.clear();
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kTitle);
  EXPECT_EQ(SearchText(), L"报告");
  EXPECT_EQ(timers.Period(kDocSearchTimer), 1u) << "the search runs at once";
  timers.Advance(1);
  EXPECT_TRUE(Called(L"EnterSearch 报告"));
  EXPECT_TRUE(page.IsSearching());
  EXPECT_EQ(dlg->AddressBar().GetHistoryIndex(), 2);

  EXPECT_EQ(Key(plat::ui::VK_BACK), 1);
  EXPECT_EQ(page.CurrentLocation(), kTitle) << "Backspace does not step back from search results";

  views.calls.clear();
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kA);
  EXPECT_FALSE(page.IsSearching());
  EXPECT_EQ(SearchText(), L"");
  EXPECT_FALSE(Enabled(DocCtrl::Search));
  EXPECT_TRUE(Enabled(DocCtrl::NewFolder));
  EXPECT_TRUE(Called(L"ForgetSelection"));
  EXPECT_TRUE(Called(L"EnterFolder " + kA));

  Key(plat::ui::VK_RIGHT);
  timers.Advance(1);
  EXPECT_EQ(page.CurrentLocation(), kTitle);
  EXPECT_TRUE(page.IsSearching());

  views.calls.clear();
  Key(plat::ui::VK_RIGHT);
  EXPECT_EQ(page.CurrentLocation(), kPictures);
  EXPECT_TRUE(page.IsCategoryShown());
  EXPECT_FALSE(page.IsSearching());
  EXPECT_TRUE(Called(L"EnterCategory 1"));
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA, kTitle, kPictures})) << "stepping adds nothing";
}

// A search under way is put after the current entry before stepping forward.
TEST_F(NavigationTest, ForwardRecordsTheSearchAfterTheCurrentEntry) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(kA);
  Navigate(kB);
  Key(plat::ui::VK_LEFT);
  Search(L"报告");
  Key(plat::ui::VK_RIGHT);
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA, kTitle, kB}));
  EXPECT_EQ(page.CurrentLocation(), kB);
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kTitle);
}

// Typing starts the search 700 ms after the last change, Enter at once; emptying the box
// returns to the folder.
TEST_F(NavigationTest, SearchTimer) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(kA);
  views.calls.clear();
  Type(L"a");
  EXPECT_EQ(timers.Period(kDocSearchTimer), 700u);
  EXPECT_TRUE(Enabled(DocCtrl::Search));
  EXPECT_FALSE(Enabled(DocCtrl::NewFolder));
  EXPECT_FALSE(Enabled(DocCtrl::UpLoad));
  timers.Advance(699);
  Type(L"ab");
  timers.Advance(699);
  EXPECT_FALSE(Called(L"EnterSearch ab")) << "each change starts the wait again";
  timers.Advance(1);
  EXPECT_TRUE(Called(L"EnterSearch ab"));
  EXPECT_TRUE(Called(L"RefuseFileDrops"));
  EXPECT_FALSE(timers.Running(kDocSearchTimer));
  EXPECT_EQ(host.dataPoints, Entries{L"30300215="});
  EXPECT_EQ(page.CurrentLocation(), L"\"ab\"的搜索结果");
  EXPECT_TRUE(dlg->AddressBar().IsLabelShown());

  Type(L"abc", 13);
  EXPECT_EQ(timers.Period(kDocSearchTimer), 1u);
  timers.Advance(1);
  EXPECT_TRUE(Called(L"EnterSearch abc"));

  views.calls.clear();
  Type(L"");
  EXPECT_FALSE(timers.Running(kDocSearchTimer));
  EXPECT_FALSE(page.IsSearching());
  EXPECT_EQ(page.CurrentLocation(), kA);
  EXPECT_FALSE(Enabled(DocCtrl::Search));
  EXPECT_TRUE(Enabled(DocCtrl::NewFolder));
  EXPECT_EQ(views.calls, (Entries{L"AcceptFileDrops", L"EnterFolder " + kA, L"ResetLocationSort"}));

  Send(plat::skin::WM_DUI_EDITCHANGE, 0, 13);
  EXPECT_FALSE(timers.Running(kDocSearchTimer)) << "only the search box counts";
}

// The search button empties the box and returns from the search into the category it
// started from.
TEST_F(NavigationTest, SearchButtonReturnsToTheCategory) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(L"视频", L"视频");
  Search(L"x");
  EXPECT_FALSE(page.IsCategoryShown());
  views.calls.clear();
  probe->SearchButton();
  EXPECT_EQ(page.CurrentLocation(), L"*视频*");
  EXPECT_TRUE(page.IsCategoryShown());
  EXPECT_TRUE(Called(L"EnterCategory 3"));
  EXPECT_FALSE(Enabled(DocCtrl::Search));
}

// A complete search lists its folders in the address bar's special list.
TEST_F(NavigationTest, SearchCompleteFillsTheSpecialList) {
  OpenPage();
  EXPECT_EQ(Send(WM_DOC_SEARCH_DONE), 1) << "no search showing";
  Search(L"q");
  views.view->Add(kCacheItemFolder, kA, L"qa");
  views.view->Add(kCacheItemFile, L"f1", L"q.txt");
  views.view->Add(kCacheItemFolder, kB, L"qb");
  views.view->ready = false;
  EXPECT_EQ(Send(WM_DOC_SEARCH_DONE), 0);
  EXPECT_TRUE(dlg->AddressBar().SpecialItems().empty());
  views.view->ready = true;
  Send(WM_DOC_SEARCH_DONE);
  EXPECT_EQ(dlg->AddressBar().SpecialItems(), (std::vector<CDocAddrMgr::Pair>{{kA, L"qa"}, {kB, L"qb"}}));
}

// The two modes' forms, painters and drops.
TEST_F(NavigationTest, OutLinkModeForms) {
  CMyDocumentDlg& page = OpenPage();
  probe->SwitchCategory(6);
  EXPECT_FALSE(Visible(DocCtrl::ToolForm));
  EXPECT_FALSE(Visible(DocCtrl::AddressForm));
  EXPECT_TRUE(Visible(DocCtrl::OutLinkToolForm));
  EXPECT_TRUE(Visible(DocCtrl::OutLinkAddressForm));
  EXPECT_TRUE(dlg->Controls().IsChecked(DocCtrl::OutLinkRadio));
  EXPECT_EQ(views.calls, (Entries{L"ForgetSelection", L"SwitchPainter 5", L"SetSort", L"Repaint", L"RefuseFileDrops",
                                  L"EnterCategory 5", L"RefuseFileDrops"}));
  EXPECT_TRUE(page.IsCategoryShown());
  EXPECT_EQ(page.CategoryIndex(), 6);

  views.calls.clear();
  probe->SwitchCategory(6);
  EXPECT_TRUE(views.calls.empty()) << "the same category again";

  probe->OpenFolder(kA);
  EXPECT_TRUE(Visible(DocCtrl::ToolForm));
  EXPECT_TRUE(Visible(DocCtrl::AddressForm));
  EXPECT_FALSE(Visible(DocCtrl::OutLinkToolForm));
  EXPECT_FALSE(Visible(DocCtrl::OutLinkAddressForm));
  EXPECT_EQ(views.view->kind, 3) << "the window's view style comes back";
  EXPECT_FALSE(page.IsCategoryShown());
  EXPECT_TRUE(dlg->Controls().IsChecked(DocCtrl::AllFileRadio));

  probe->SwitchCategory(6);
  views.calls.clear();
  probe->SwitchCategory(0);
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_EQ(views.view->kind, 3);
  EXPECT_TRUE(Called(L"EnterFolder " + kRoot));
  EXPECT_TRUE(Visible(DocCtrl::ToolForm));
}

// Going home from the out-link view whose address bar is at the root only refreshes the bar.
TEST_F(NavigationTest, HomeFromOutLinks) {
  CMyDocumentDlg& page = OpenPage();
  probe->SwitchCategory(6);
  views.calls.clear();
  probe->GoHome();
  EXPECT_TRUE(Called(L"EnterFolder " + kRoot));
  EXPECT_EQ(BarHistory(), Entries{kRoot});
  probe->SwitchCategory(0);
  views.calls.clear();
  probe->GoHome();
  EXPECT_FALSE(Called(L"EnterFolder " + kRoot)) << "at the root in the normal view nothing more happens";
  EXPECT_EQ(page.CategoryIndex(), 0);
}

// The out-link buttons follow the number of selected links; outside the out-link view
// they are left alone.
TEST_F(NavigationTest, OutLinkButtons) {
  OpenPage();
  AddLink(L"L1", L"https://s.example/1", L"");
  probe->UpdateOutLinkButtons();
  EXPECT_TRUE(Enabled(DocCtrl::CheckShareLink)) << "not the out-link view";

  probe->SwitchCategory(6);
  struct Case {
    int selected;
    bool check, cancel, copy;
  };
  const Case cases[] = {{1, true, true, true}, {2, false, true, true}, {0, false, false, true}};
  AddLink(L"L2", L"https://s.example/2", L"", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    views.view->selected.clear();
    for (int i = 0; i < c.selected; ++i) views.view->selected.insert(i == 0 ? L"L1" : L"L2");
    EXPECT_EQ(Key(plat::ui::VK_DOWN), 0) << "keys in the out-link view update the buttons";
    EXPECT_EQ(Enabled(DocCtrl::CheckShareLink), c.check);
    EXPECT_EQ(Enabled(DocCtrl::CancelShareLink), c.cancel);
    EXPECT_EQ(Enabled(DocCtrl::CopyShareLink), c.copy);
  }
}

TEST_F(NavigationTest, CheckShareLinkShowsTheDialog) {
  OpenPage();
  probe->SwitchCategory(6);
  AddLink(L"L1", L"https://s.example/1", L"ab12");
  probe->CheckShareLink();
  EXPECT_EQ(dialogs.calls, Entries{L"ShareLink link L1|L1|1|ab12|https://s.example/1"});
  EXPECT_EQ(dialogs.linkOwner, dlg->GetSafeHwnd());
  EXPECT_EQ(host.dataPoints, Entries{L"Mgr.OutlinkSide.CheckOutlink="});

  AddLink(L"L2", L"https://s.example/2", L"");
  probe->CheckShareLink();
  EXPECT_EQ(dialogs.calls.size(), 1u) << "only with one link selected";
}

// More than 50 links are never sent to the cache.
TEST_F(NavigationTest, CancelShareLinksAtMostFifty) {
  OpenPage();
  probe->SwitchCategory(6);
  for (int i = 0; i < 51; ++i) AddLink(L"L" + std::to_wstring(i), L"https://s.example/", L"");
  probe->CancelShareLinks();
  EXPECT_TRUE(cache.calls.empty());
  EXPECT_EQ(host.dataPoints, Entries{L"Mgr.OutlinkSide.Cancel="});
}

// The cache's answer: success asks for the list again; the record is the window's.
TEST_F(NavigationTest, OutLinkDeletedAnswer) {
  OpenPage();
  probe->SwitchCategory(6);
  Send(WM_DOC_OUTLINK_DELETED, 0, reinterpret_cast<plat::LPARAM>(new OutLinkRequest));
  EXPECT_EQ(cache.calls, Entries{L"RefreshCurrent"});
  Send(WM_DOC_OUTLINK_DELETED_TWICE, 7, reinterpret_cast<plat::LPARAM>(new OutLinkRequest));
  Send(WM_DOC_OUTLINK_DELETED_TWICE, 0, 0);
  EXPECT_EQ(cache.calls, (Entries{L"RefreshCurrent", L"RefreshCurrent"}));
}

// Copying puts every selected link's address and code on the clipboard; the copied notice
// goes 3 s later.
TEST_F(NavigationTest, CopyShareLinks) {
  OpenPage();
  probe->SwitchCategory(6);
  AddLink(L"L1", L"https://s.example/1", L"ab12");
  AddLink(L"L2", L"https://s.example/2", L"");
  views.calls.clear();
  probe->CopyShareLinks();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(),
            L"https://s.example/1  提取密码：ab12\r\nhttps://s.example/2  \r\n");
  EXPECT_EQ(views.calls, Entries{L"LinkCopied"});
  EXPECT_EQ(timers.Period(CMyDocumentDlg::kLinkCopiedTimer), 3000u);
  timers.Advance(3000);
  EXPECT_EQ(views.calls, (Entries{L"LinkCopied", L"LinkCopiedOff"}));
  EXPECT_EQ(host.dataPoints, Entries{L"Mgr.OutlinkSide.Copy="});
}

// A double click opens only a web address, and only of a single selected link.
TEST_F(NavigationTest, OpenLinkAddress) {
  OpenPage();
  probe->SwitchCategory(6);
  CacheLinkItem& link = AddLink(L"L1", L"https://s.example/1?x=1", L"");
  probe->OpenLink();
  EXPECT_EQ(host.openedAddresses, Entries{L"https://s.example/1?x=1"});

  for (const wchar_t* refused : {L"file:///etc/passwd", L"javascript:alert(1)", L"https://s.example/a b",
                                  L"-https://s.example", L"HTTPS://s.example/\n"}) {
    link.Address = refused;
    probe->OpenLink();
  }
  AddLink(L"L2", L"https://s.example/2", L"");
  probe->OpenLink();
  EXPECT_EQ(host.openedAddresses.size(), 1u);
}

// Locating: the page comes to the front; a shown item is selected; an item not shown yet
// is remembered and its folder entered again; a folder outside the root gives the notice.
TEST_F(NavigationTest, LocateItem) {
  CMyDocumentDlg& page = OpenPage();
  probe->OpenFolder(kInA);
  views.view->Add(kCacheItemFile, L"f1", L"one.txt");
  views.calls.clear();
  probe->LocateItem(L"f1", kInA);
  EXPECT_EQ(host.codes, (std::vector<int>{1128, 1127}));
  EXPECT_EQ(views.calls, Entries{L"SelectAndReveal f1"});

  views.calls.clear();
  host.codes.clear();
  probe->LocateItem(L"f2", kInA);
  EXPECT_EQ(host.codes, std::vector<int>{1128});
  EXPECT_TRUE(Called(L"Remember f2"));
  EXPECT_TRUE(Called(L"EnterFolder " + kInA));
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kInA}));

  views.calls.clear();
  probe->LocateItem(L"", kInA);
  EXPECT_EQ(views.calls, Entries{L"Remember "});

  probe->LocateItem(L"f3", kInB);
  EXPECT_EQ(page.CurrentLocation(), kInB);

  views.calls.clear();
  probe->LocateItem(L"f4", L"ABCDEF");
  EXPECT_EQ(page.CurrentLocation(), kInB);
  EXPECT_FALSE(Called(L"EnterFolder ABCDEF"));

  boxes.shown = true;
  views.calls.clear();
  host.codes.clear();
  probe->LocateItem(L"f5", kC);
  EXPECT_EQ(host.codes, std::vector<int>{1128});
  EXPECT_TRUE(views.calls.empty()) << "a box of the module is open";
}

// A hit below a sub-folder carries its folder's bare id: the folder is entered when the
// cache places it under the root, and gives the notice when the cache cannot place it or
// places it elsewhere.
TEST_F(NavigationTest, LocateItemInADeepFolder) {
  CMyDocumentDlg& page = OpenPage();
  catalog.paths[kB] = {{kRoot, L"我的文件"}, {kA, L"分类"}, {kB, L"报告 归档"}};
  catalog.paths[kD] = {{kC, L"别处"}, {kD, L"子"}};
  probe->LocateItem(L"f1", kB);
  EXPECT_EQ(page.CurrentLocation(), kB);
  EXPECT_TRUE(Called(L"Remember f1"));
  EXPECT_TRUE(Called(L"EnterFolder " + kB));
  EXPECT_TRUE(boxes.requests.empty());

  for (const std::wstring& outside : {kC, kD}) {
    views.calls.clear();
    probe->LocateItem(L"f2", outside);
    EXPECT_EQ(page.CurrentLocation(), kB) << outside;
    EXPECT_FALSE(Called(L"EnterFolder " + outside));
  }
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[0].text, L"无效的文件路径（文件夹被删除或移走）");
}

TEST_F(NavigationTest, OpenSelectedLocation) {
  CMyDocumentDlg& page = OpenPage();
  Search(L"q");
  views.view->Add(kCacheItemFile, L"f1", L"q.txt", true).ParentId = kInB;
  probe->OpenSelectedLocation();
  EXPECT_EQ(page.CurrentLocation(), kInB);
  EXPECT_FALSE(page.IsSearching());
  EXPECT_EQ(BarHistory(), (Entries{kRoot, L"\"q\"的搜索结果", kInB}));
}

// A folder that is gone leaves the history with the entries around it collapsed; the
// page goes home.
TEST_F(NavigationTest, FolderRemoved) {
  CMyDocumentDlg& page = OpenPage();
  for (const std::wstring& id : {kA, kRoot, kA, kB}) Navigate(id);
  ASSERT_EQ(BarHistory(), (Entries{kRoot, kA, kRoot, kA, kB}));
  Send(WM_CACHE_FOLDER_GONE, 0, reinterpret_cast<plat::LPARAM>(new std::wstring(kA)));
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kB, kRoot}));
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kB);
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kRoot);
  EXPECT_FALSE(Enabled(DocCtrl::BackAddr));

  Send(WM_CACHE_FOLDER_GONE, 0, 0);
  EXPECT_EQ(page.CurrentLocation(), kRoot) << "without an id the page only goes home";
}

// 刷新 whose listing cannot reach the service says so, once, over the list it keeps; a
// failed listing nobody asked for, or of a folder left since, says nothing; another code
// gets its own text.
TEST_F(NavigationTest, RefreshThatFailsSaysWhy) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(kA);
  const auto refresh = [&] {
    Send(plat::skin::WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(page.Controls()[DocCtrl::Update]));
  };
  Send(WM_CACHE_LISTING_FAILED, static_cast<plat::WPARAM>(-10));
  EXPECT_TRUE(boxes.requests.empty()) << "a listing nobody asked for";
  refresh();
  Send(WM_CACHE_LISTING_FAILED, static_cast<plat::WPARAM>(-10));
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, L"无法连接服务器，文件列表未能刷新，请稍后再试");
  Send(WM_CACHE_LISTING_FAILED, static_cast<plat::WPARAM>(-14));
  EXPECT_EQ(boxes.requests.size(), 1u) << "told once per refresh";

  refresh();
  Navigate(kB);
  Send(WM_CACHE_LISTING_FAILED, static_cast<plat::WPARAM>(-17));
  EXPECT_EQ(boxes.requests.size(), 1u) << "the folder was left";

  refresh();
  Send(WM_CACHE_LISTING_FAILED, static_cast<plat::WPARAM>(-22));
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[1].text, GetContentErrorText(-22));
}

// After a move the moved folders leave both histories.
TEST_F(NavigationTest, RemoveFromHistory) {
  CMyDocumentDlg& page = OpenPage();
  for (const std::wstring& id : {kA, kB, kC}) Navigate(id);
  Key(plat::ui::VK_LEFT);
  probe->RemoveFromHistory({kA, kC});
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kB}));
  EXPECT_EQ(dlg->AddressBar().GetHistoryIndex(), 1);
  EXPECT_FALSE(Enabled(DocCtrl::ForwardAddr));
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kRoot);
}

// A transfer's new folder id replaces the old one in both histories and the location.
TEST_F(NavigationTest, FolderIdChanged) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(kA);
  Navigate(kB);
  Send(WM_DOC_FOLDER_ID_CHANGED, reinterpret_cast<plat::WPARAM>(new std::wstring(kB)),
       reinterpret_cast<plat::LPARAM>(new std::wstring(kD)));
  EXPECT_EQ(BarHistory(), (Entries{kRoot, kA, kD}));
  EXPECT_EQ(page.CurrentLocation(), kD);
  Key(plat::ui::VK_LEFT);
  Key(plat::ui::VK_RIGHT);
  EXPECT_EQ(page.CurrentLocation(), kD);
  Send(WM_DOC_FOLDER_ID_CHANGED, 0, reinterpret_cast<plat::LPARAM>(new std::wstring(kC)));
  EXPECT_EQ(page.CurrentLocation(), kD);
}

// Keys from the view: none while renaming; Up ends a search text in a folder; F5 asks the
// cache unless a menu shows; in the out-link view F5 enters the mode again.
TEST_F(NavigationTest, ViewKeys) {
  CMyDocumentDlg& page = OpenPage();
  Navigate(kA);
  views.view->renaming = true;
  EXPECT_EQ(Key(plat::ui::VK_LEFT), 1);
  EXPECT_EQ(page.CurrentLocation(), kA);
  views.view->renaming = false;

  Type(L"abc");
  Key(plat::ui::VK_UP);
  EXPECT_EQ(SearchText(), L"");
  EXPECT_FALSE(Enabled(DocCtrl::Search));
  EXPECT_FALSE(timers.Running(kDocSearchTimer));

  Key(plat::ui::VK_F5);
  EXPECT_EQ(cache.calls, Entries{L"RefreshCurrent"});

  probe->SwitchCategory(6);
  views.calls.clear();
  EXPECT_EQ(Key(plat::ui::VK_F5), 0);
  EXPECT_TRUE(Called(L"SwitchPainter 5"));
  EXPECT_EQ(cache.calls, Entries{L"RefreshCurrent"});
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(page.CurrentLocation(), kA) << "no history steps in the out-link view";
}

TEST_F(NavigationTest, ScreenshotOutLinksAndCategory) {
  OpenPage();
  probe->SwitchCategory(6);
  drawntest::PumpPosted();
  plat::ui::BufferDC links(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(dlg->GetSafeHwnd(), links));
  EXPECT_TRUE(links.SavePng(plat::ui::ScreenshotDir() + "/docdlg-outlinks.png"));

  Navigate(L"音乐", L"音乐");
  drawntest::PumpPosted();
  plat::ui::BufferDC category(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(dlg->GetSafeHwnd(), category));
  EXPECT_TRUE(category.SavePng(plat::ui::ScreenshotDir() + "/docdlg-category.png"));
}

}  // namespace
