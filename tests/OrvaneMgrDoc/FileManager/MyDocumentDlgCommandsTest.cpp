#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Cache/CacheLinkItem.h"
#include "DocWindowFixture.h"
#include "FileManager/DocCommandRules.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/PhoneFolders.h"
#include "FileManager/ToolbarState.h"
#include "PlugInContract/ModuleRecords.h"
#include "mfcctrl/View/ItemTexts.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Image.h"
#include "plat/ui/Screenshot.h"

namespace {

using namespace plat::skin;
using namespace docwindow;

const std::wstring kPhoneVideos = L"00019700101000000044";
using Items = std::vector<std::pair<int, bool>>;
using Buttons = std::array<bool, 6>;

// ---- the rules, apart from the window ----

// Both phone folders are found anywhere inside an id; near misses are ordinary folders.
TEST(PhoneFoldersTest, IdsThatNameAPhoneFolder) {
  struct Case {
    const wchar_t* id;
    bool phone;
  };
  const Case cases[] = {
      {L"00019700101000000044", true},      {L"00019700101000000043", true},
      {L"x00019700101000000043/abc", true}, {L"00019700101000000001", false},
      {L"0001970010100000004", false},      {L"", false},
      {L"00019700101000000045", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPhoneFolderId(c.id), c.phone) << plat::ToUtf8(c.id);
}

// The state table, in the order share link, share file, download, more, new folder, upload.
TEST(ToolbarStateTest, StateTable) {
  const Buttons table[] = {
      {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1},
      {1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0}, {1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0},
  };
  for (int state = 0; state < 10; ++state) {
    EXPECT_TRUE(IsToolbarState(state));
    EXPECT_EQ(ToolbarButtons(state), table[state]) << state;
  }
  for (int bad : {-1, 10, 99}) {
    EXPECT_FALSE(IsToolbarState(bad));
    EXPECT_EQ(ToolbarButtons(bad), Buttons{}) << bad;
  }
}

// The state a selection of one or more items gives.
TEST(ToolbarStateTest, StateOfTheSelection) {
  struct Case {
    const char* name;
    SelectionFacts facts;
    int state;
  };
  const Case cases[] = {
      {"one item", {1, false, false, false}, 1},
      {"one in transfer", {1, true, false, false}, 4},
      {"one in search", {1, false, false, true}, 9},
      {"one in transfer in search", {1, true, false, true}, 8},
      {"a phone folder", {1, false, true, false}, 2},
      {"a phone folder in search", {1, false, true, true}, 2},
      {"several", {3, false, false, false}, 2},
      {"several in search", {3, false, false, true}, 6},
      {"several, one in transfer", {2, true, false, false}, 4},
      {"several, one in transfer, in a category", {2, true, false, true}, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectionToolbarState(c.facts), c.state) << c.name;
}

// A field choice turns the direction round, whether the field was current or not; the
// direction choices keep the field; location counts as the name while all files show.
TEST(SortCommandTest, SortAfterCommand) {
  struct Case {
    const char* name;
    ViewSortState before;
    int id;
    bool allFiles;
    int key, descending, direction;
  };
  const Case cases[] = {
      {"same field flips to ascending", {2, 1, 2, 0}, 103, false, 2, 0, 1},
      {"same field flips to descending", {2, 0, 1, 0}, 115, false, 2, 1, 2},
      {"another field flips too", {2, 0, 1, 0}, 101, false, 0, 1, 2},
      {"context menu name", {1, 1, 2, 0}, 114, false, 0, 0, 1},
      {"size", {0, 0, 1, 0}, 108, false, 1, 1, 2},
      {"size from the context menu", {0, 1, 2, 0}, 117, false, 1, 0, 1},
      {"time", {0, 0, 1, 0}, 116, false, 2, 1, 2},
      {"location", {0, 0, 1, 0}, 122, false, 3, 1, 2},
      {"location from the button", {0, 1, 2, 0}, 119, true, 3, 0, 1},
      {"ascending keeps the field", {1, 1, 2, 0}, 109, false, 1, 0, 1},
      {"ascending again", {1, 0, 1, 0}, 110, false, 1, 0, 1},
      {"descending keeps the field", {2, 0, 1, 0}, 112, false, 2, 1, 2},
      {"descending of location in all files sorts by name", {3, 0, 1, 0}, 111, true, 0, 1, 2},
      {"location kept in a category", {3, 0, 1, 0}, 111, false, 3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ViewSortState> after = SortAfterCommand(c.before, c.id, c.allFiles);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->key, c.key);
    EXPECT_EQ(after->descending, c.descending);
    EXPECT_EQ(after->direction, c.direction);
    EXPECT_EQ(after->extra, c.before.extra);
  }
  for (int other : {0, 100, 105, 106, 123, 5100, 5134}) EXPECT_FALSE(SortAfterCommand({}, other, true)) << other;
}

// The sort button's menu and the context menus' sort entries.
TEST(SortCommandTest, SortMenuEntries) {
  EXPECT_EQ(SortMenuItems(2, true, true), (Items{{101, false}, {102, true},  {107, false}, {108, true},
                                                 {103, true},  {104, false}, {119, false}, {120, true},
                                                 {109, false}, {110, true},  {111, true},  {112, false},
                                                 {119, false}, {120, false}, {105, false}, {106, false}}));
  EXPECT_EQ(SortMenuItems(3, false, false), (Items{{101, false}, {102, true}, {107, false}, {108, true},
                                                   {103, false}, {104, true}, {119, true},  {120, false},
                                                   {109, true},  {110, false}, {111, false}, {112, true},
                                                   {105, false}, {106, false}}));
  EXPECT_EQ(ContextSortItems(1), (Items{{113, false}, {114, true}, {117, true}, {118, false},
                                        {115, false}, {116, true}, {121, false}, {122, true}}));
  EXPECT_EQ(ShownSortField({3, 0, 1, 0}, true), 0);
  EXPECT_EQ(ShownSortField({3, 0, 1, 0}, false), 3);
}

// Which menu the selection opens.
TEST(ContextMenuRulesTest, MenuChoice) {
  struct Case {
    const char* name;
    ContextFacts facts;
    std::optional<DocMenu> menu;
  };
  const Case cases[] = {
      {"blank", {0, false, false, false, false, false}, DocMenu::Blank},
      {"blank in search", {0, false, false, false, false, true}, DocMenu::BlankSearch},
      {"one", {1, false, false, true, false, false}, DocMenu::OneOpen},
      {"one phone folder", {1, false, true, false, false, false}, DocMenu::SysFile},
      {"one in transfer", {1, true, false, true, false, false}, std::nullopt},
      {"several", {2, false, false, true, false, true}, DocMenu::Multi},
      {"several, one in transfer", {2, true, false, true, false, false}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ContextMenuFor(c.facts), c.menu) << c.name;
}

bool Shown(const Items& items, int id) {
  const auto at = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.first == id; });
  EXPECT_NE(at, items.end()) << id;
  return at != items.end() && at->second;
}

// Paste only for a folder or the blank area, with files on the clipboard, outside search
// and categories; the phone folders' commands; the location entry and the blank menus'
// upload and new folder.
TEST(ContextMenuRulesTest, ItemStates) {
  struct Case {
    const char* name;
    ContextFacts facts;
    DocMenu menu;
    bool paste, phoneHidden, location;
  };
  const Case cases[] = {
      {"blank with files on the clipboard", {0, false, false, false, true, false}, DocMenu::Blank, true, false, false},
      {"blank without files", {0, false, false, false, false, false}, DocMenu::Blank, false, false, false},
      {"blank in search", {0, false, false, false, true, true}, DocMenu::BlankSearch, false, false, true},
      {"one folder", {1, false, false, false, true, false}, DocMenu::OneOpen, true, false, false},
      {"one file", {1, false, false, true, true, false}, DocMenu::OneOpen, false, false, false},
      {"one folder in a category", {1, false, false, false, true, true}, DocMenu::OneOpen, false, false, true},
      {"a phone folder", {1, false, true, false, true, false}, DocMenu::SysFile, true, true, false},
      {"two folders", {2, false, false, false, true, false}, DocMenu::Multi, false, false, false},
      {"several with a phone folder", {3, false, true, true, true, true}, DocMenu::Multi, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Items items = ContextMenuItems(c.facts, c.menu);
    EXPECT_EQ(Shown(items, 5109), c.paste);
    for (int id : {5101, 5102, 5103, 5110, 5111, 5112, 5121, 5123, 5150}) EXPECT_EQ(Shown(items, id), !c.phoneHidden);
    EXPECT_EQ(Shown(items, 5113), c.location);
    const bool blank = c.menu == DocMenu::Blank || c.menu == DocMenu::BlankSearch;
    const bool listed = std::any_of(items.begin(), items.end(), [](const auto& item) { return item.first == 5130; });
    EXPECT_EQ(listed, blank);
    if (blank) {
      EXPECT_EQ(Shown(items, 5130), !c.facts.searchOrCategory);
      EXPECT_EQ(Shown(items, 5131), !c.facts.searchOrCategory);
    }
  }
  EXPECT_EQ(OutLinkMenuItems(0), Items{});
  EXPECT_EQ(OutLinkMenuItems(1), (Items{{5160, true}, {5161, true}, {5162, true}}));
  EXPECT_EQ(OutLinkMenuItems(4), (Items{{5160, false}, {5161, true}, {5162, true}}));
}

TEST(PasteRulesTest, RefusedInSearchAndCategories) {
  EXPECT_EQ(PasteRefusal(false, false), nullptr);
  EXPECT_EQ(std::wstring(PasteRefusal(true, false)), L"不支持粘贴到搜索结果");
  EXPECT_EQ(std::wstring(PasteRefusal(true, true)), L"不支持粘贴到搜索结果");
  EXPECT_EQ(std::wstring(PasteRefusal(false, true)), L"分类页面不支持粘贴功能");
}

// ---- the window ----

// The ids of the visible entries of a shown menu, its sub-menus' entries included.
std::set<int> VisibleIds(QMenu* menu) {
  std::set<int> ids;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    if (action->menu() != nullptr) {
      const std::set<int> inner = VisibleIds(action->menu());
      ids.insert(inner.begin(), inner.end());
    } else if (action->data().toInt() != 0) {
      ids.insert(action->data().toInt());
    }
  }
  return ids;
}

QMenu* ShownMenu() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(widget);
    if (menu != nullptr && menu->isVisible()) return menu;
  }
  return nullptr;
}

void SetClipboardFiles(bool files) {
  auto* data = new QMimeData;
  if (files) data->setUrls({QUrl::fromLocalFile(QDir::tempPath() + "/docdlg-clip.txt")});
  QGuiApplication::clipboard()->setMimeData(data);
}

class DocCommandsTest : public DocWindowTest {
 protected:
  void SetUp() override {
    DocWindowTest::SetUp();
    SetClipboardFiles(false);
  }
  void TearDown() override {
    CloseMenus();
    DocWindowTest::TearDown();
  }

  CMyDocumentDlg& OpenPage() {
    CMyDocumentDlg& page = Open();
    page.AddressBar().SetDropList([this](tagAddrListParam& request) { dropListShows.push_back(request.show); });
    views.calls.clear();
    return page;
  }
  FakeView& View() const { return *views.view; }
  plat::HWND Page() const { return dlg->GetSafeHwnd(); }
  IDUIMenu* Menu(DocMenu which) const { return dlg->Menus()[which]->AsMenu(); }

  void Click(DocCtrl which) const {
    plat::SendMessage(Page(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(dlg->Controls()[which]), 0);
  }
  plat::LRESULT MenuCommand(int id) const { return plat::SendMessage(Page(), WM_DUI_MENUCOMMAND, id, 0); }

  std::wstring TextOf(DocCtrl which) const {
    CtrlBase* control = dlg->Controls()[which];
    control->ctrl->SelectElement(control->id);
    return control->ctrl->GetText();
  }
  // Marks the count text, runs the command as the view sends it, and answers whether a
  // details refresh followed.
  template <class Run>
  bool RefreshedAfter(Run run) {
    SetDuiCtrlString(dlg->Controls()[DocCtrl::ChooseCount], L"-");
    run();
    drawntest::PumpPosted();
    return TextOf(DocCtrl::ChooseCount) != L"-";
  }
  void Refresh() const {
    plat::SendMessage(Page(), WM_DOC_INFO_REFRESH, 0, 0);
  }
  Buttons ItemButtons() const {
    Buttons enabled{};
    for (std::size_t i = 0; i < kItemButtons.size(); ++i) enabled[i] = dlg->Controls().IsEnabled(kItemButtons[i]);
    return enabled;
  }
  // The one context, share-link or sort menu showing; nullopt when none is.
  std::optional<DocMenu> ShowingMenu() const {
    std::optional<DocMenu> showing;
    for (DocMenu which : {DocMenu::OneOpen, DocMenu::Multi, DocMenu::Blank, DocMenu::BlankSearch, DocMenu::SysFile,
                          DocMenu::OutLink, DocMenu::Sort}) {
      if (Menu(which)->IsShowing() != DUI_FALSE) {
        EXPECT_FALSE(showing) << "two menus at once";
        showing = which;
      }
    }
    return showing;
  }
  void CloseMenus() const {
    if (dlg == nullptr) return;
    for (int i = 0; i < static_cast<int>(DocMenu::Count); ++i) {
      if (ISkinObjResBase* menu = dlg->Menus()[static_cast<DocMenu>(i)]) menu->AsMenu()->Close();
    }
  }

  // Search results for text, as the user types it and presses Enter.
  void Search(const std::wstring& text) {
    CtrlBase* box = dlg->Controls()[DocCtrl::SearchEdit];
    box->ctrl->SelectElement(box->id);
    box->ctrl->SetEditText(text);
    plat::SendMessage(Page(), WM_DUI_EDITCHANGE, reinterpret_cast<plat::WPARAM>(box), 13);
    timers.Advance(1);
  }

  std::vector<int> dropListShows;
};

// Every click sets the view's menu-closed flag first, hides the address drop list and runs
// its button's action with its usage data point; a null handle does nothing.
TEST_F(DocCommandsTest, ClickDispatch) {
  OpenPage();
  struct Case {
    DocCtrl control;
    const wchar_t* point;                 // "id=value", or null
    std::vector<std::wstring> viewCalls;  // among the view's calls
    std::vector<std::wstring> cacheCalls;
  };
  const Case cases[] = {
      {DocCtrl::Trans, L"30300160=1", {}, {}},
      {DocCtrl::UpLoad, L"30300157=2", {}, {}},
      {DocCtrl::DownLoad, L"30300158=2", {}, {}},
      {DocCtrl::ShareFile, nullptr, {}, {}},
      {DocCtrl::ShareLink, nullptr, {}, {}},
      {DocCtrl::NewFolder, nullptr, {}, {}},
      {DocCtrl::Update, nullptr, {}, {L"RefreshCurrent"}},
      {DocCtrl::OutLinkUpdate, nullptr, {}, {L"RefreshCurrent"}},
      {DocCtrl::Search, nullptr, {L"ResetLocationSort"}, {}},
      {DocCtrl::SideBarCheck, L"Mgr.Category=", {}, {}},
      {DocCtrl::PicRadio, L"Mgr.Category.Photo=", {L"EnterCategory 1"}, {}},
      {DocCtrl::VideoRadio, L"Mgr.Category.Video=", {L"EnterCategory 3"}, {}},
      {DocCtrl::MusicRadio, L"Mgr.Category.Audio=", {L"EnterCategory 2"}, {}},
      {DocCtrl::DocRadio, L"Mgr.Category.Document=", {L"EnterCategory 4"}, {}},
      {DocCtrl::OtherRadio, L"Mgr.Category.Others=", {L"EnterCategory 0"}, {}},
      {DocCtrl::OutLinkRadio, L"Mgr.OutlinkSide.Click=", {L"EnterCategory 5"}, {}},
      {DocCtrl::OutLinkHomePage, nullptr, {L"SwitchPainter 3"}, {}},
      {DocCtrl::ViewChange, nullptr, {L"SwitchPainter 0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(DocControls::Name(c.control)));
    views.calls.clear();
    host.dataPoints.clear();
    cache.calls.clear();
    dropListShows.clear();
    Click(c.control);
    ASSERT_FALSE(views.calls.empty());
    EXPECT_EQ(views.calls.front(), L"MenuClosed");
    for (const std::wstring& call : c.viewCalls) {
      EXPECT_NE(std::find(views.calls.begin(), views.calls.end(), call), views.calls.end()) << plat::ToUtf8(call);
    }
    EXPECT_EQ(host.dataPoints, c.point != nullptr ? std::vector<std::wstring>{c.point} : std::vector<std::wstring>{});
    EXPECT_EQ(cache.calls, c.cacheCalls);
    EXPECT_EQ(dropListShows, std::vector<int>{0});
  }
  views.calls.clear();
  plat::SendMessage(Page(), WM_DUI_CLICK, 0, 0);
  EXPECT_TRUE(views.calls.empty());
}

// Real clicks: the refresh button asks the cache, the view-style button switches between
// the icon grid and the list and remembers the style.
TEST_F(DocCommandsTest, RealClicksOnTheToolBar) {
  OpenPage();
  const auto centre = [this](DocCtrl which) {
    const DuiRect r = RectOf(which);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  centre(DocCtrl::Update);
  EXPECT_EQ(cache.calls, std::vector<std::wstring>{L"RefreshCurrent"});
  centre(DocCtrl::ViewChange);
  EXPECT_EQ(dlg->ViewStyle(), 0);
  EXPECT_EQ(View().kind, 0);
  centre(DocCtrl::ViewChange);
  EXPECT_EQ(dlg->ViewStyle(), 3);
  EXPECT_EQ(View().kind, 3);
  View().kind = 5;
  centre(DocCtrl::ViewChange);
  EXPECT_EQ(dlg->ViewStyle(), 3) << "from any other painter to the icon grid";
}

// The view-style button shows the picture of the style it switches from and nothing over
// it: the page as drawn holds, in the button's place, one of that style's pictures as it is.
TEST_F(DocCommandsTest, ViewStyleButtonShowsItsPictureAlone) {
  OpenPage();
  const auto shows = [this](const char* style) {
    const DuiRect r = RectOf(DocCtrl::ViewChange);
    plat::ui::BufferDC shot(1, 1);
    if (!plat::ui::RenderWindow(Page(), shot)) return false;
    const QImage drawn = shot.Pixels().copy(r.left, r.top, r.Width(), r.Height()).convertToFormat(QImage::Format_RGB32);
    for (const char* state : {"_n", "_o", "_p"}) {
      const QString file = QString::fromStdString(plat::ProgramDir() + "/DocSkin/images/Doc/" + style + state + ".png");
      QImage picture(drawn.size(), QImage::Format_RGB32);
      picture.fill(drawn.pixel(0, 0));
      QPainter(&picture).drawImage(0, 0, QImage(file));
      if (drawn == picture) return true;
    }
    return false;
  };
  EXPECT_TRUE(shows("ViewGrid")) << "icon grid at the start";
  const DuiRect r = RectOf(DocCtrl::ViewChange);
  ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_EQ(dlg->ViewStyle(), 0);
  EXPECT_TRUE(shows("ViewList")) << "list after a click";
}

// Menu commands: their results, the clipboard work on the view, the cache's refresh, the
// data point of the download; the menu-closed timer after each.
TEST_F(DocCommandsTest, MenuCommandDispatch) {
  OpenPage();
  struct Case {
    int id;
    plat::LRESULT result;
    std::vector<std::wstring> viewCalls;
    std::vector<std::wstring> cacheCalls;
    std::vector<std::wstring> points;
  };
  const Case cases[] = {
      {5108, 1, {L"Copy"}, {}, {}},     {5122, 0, {L"Copy"}, {}, {}},
      {5112, 1, {L"Cut"}, {}, {}},      {5121, 0, {L"Cut"}, {}, {}},
      {5109, 1, {L"Paste"}, {}, {}},    {5132, 0, {}, {L"RefreshCurrent"}, {}},
      {5104, 0, {}, {}, {L"30300158=1"}}, {5120, 0, {}, {}, {}},
      {5100, 0, {}, {}, {}},            {5105, 0, {}, {}, {}},
      {5113, 0, {}, {}, {}},            {5999, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    views.calls.clear();
    cache.calls.clear();
    host.dataPoints.clear();
    timers.Kill(Page(), CMyDocumentDlg::kMenuClosedTimer);
    EXPECT_EQ(MenuCommand(c.id), c.result);
    EXPECT_EQ(views.calls, c.viewCalls);
    EXPECT_EQ(cache.calls, c.cacheCalls);
    EXPECT_EQ(host.dataPoints, c.points);
    EXPECT_EQ(timers.Period(CMyDocumentDlg::kMenuClosedTimer), 50u);
  }
}

// Sort choices from either menu reach the view; choosing the current field again turns the
// direction round; location counts as the name while all files show.
TEST_F(DocCommandsTest, SortChoicesReachTheView) {
  OpenPage();
  View().sort = {2, 1, 2, 7};
  EXPECT_EQ(MenuCommand(103), 0);
  EXPECT_EQ(View().sort.key, 2);
  EXPECT_EQ(View().sort.descending, 0);
  EXPECT_EQ(View().sort.direction, 1);
  EXPECT_EQ(View().sort.extra, 7);
  MenuCommand(115);
  EXPECT_EQ(View().sort.descending, 1);
  EXPECT_EQ(View().sort.direction, 2);

  View().sort = {3, 1, 2, 0};
  MenuCommand(109);
  EXPECT_EQ(View().sort.key, 0) << "the page starts in all files";
  EXPECT_EQ(View().sort.direction, 1);

  views.calls.clear();
  MenuCommand(5132);
  EXPECT_TRUE(views.calls.empty()) << "no sort for other commands";
}

// The sort button opens "sortMenu" with the current field and direction marked; location is
// not offered in a plain folder.
TEST_F(DocCommandsTest, SortMenuShowsTheCurrentSort) {
  OpenPage();
  View().sort = {2, 1, 2, 0};
  const DuiRect r = RectOf(DocCtrl::SortChange);
  ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_EQ(ShowingMenu(), DocMenu::Sort);
  EXPECT_EQ(views.calls.back(), L"MenuOpen");
  QMenu* shown = ShownMenu();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(VisibleIds(shown), (std::set<int>{102, 108, 103, 110, 111}));
  Menu(DocMenu::Sort)->Close();

  View().sort = {3, 0, 1, 0};
  Click(DocCtrl::SortChange);
  ASSERT_NE(ShownMenu(), nullptr);
  EXPECT_EQ(VisibleIds(ShownMenu()), (std::set<int>{101, 108, 104, 109, 112})) << "location shown as the name";
}

// The context menu the selection opens, and its entries.
TEST_F(DocCommandsTest, ContextMenuChoiceAndEntries) {
  OpenPage();
  struct Case {
    const char* name;
    std::vector<std::wstring> selected;
    bool clipboardFiles;
    std::optional<DocMenu> menu;
    std::set<int> visible;
  };
  FakeView& view = View();
  view.Add(0, L"f1", L"Photos");
  view.Add(1, L"a1", L"a.txt");
  view.Add(0, kPhoneVideos, L"手机视频");
  view.Add(1, L"up", L"up.bin").State = 150;
  view.Add(0, L"f2", L"Music");
  view.sort = {1, 0, 1, 0};
  const std::set<int> sort{114, 117, 116, 122};  // size current
  const auto with = [&](std::set<int> ids) {
    ids.insert(sort.begin(), sort.end());
    return ids;
  };
  const Case cases[] = {
      {"blank", {}, false, DocMenu::Blank, with({5130, 5131, 5132})},
      {"blank with files on the clipboard", {}, true, DocMenu::Blank, with({5130, 5131, 5109, 5132})},
      {"one folder", {L"f1"}, true, DocMenu::OneOpen,
       with({5100, 5104, 5101, 5102, 5108, 5112, 5109, 5110, 5111})},
      {"one file", {L"a1"}, true, DocMenu::OneOpen, with({5100, 5104, 5101, 5102, 5108, 5112, 5110, 5111})},
      {"a phone folder", {kPhoneVideos}, true, DocMenu::SysFile, {5100, 5104, 5108, 5109}},
      {"an upload", {L"up"}, true, std::nullopt, {}},
      {"several", {L"f1", L"f2"}, true, DocMenu::Multi, with({5120, 5101, 5102, 5122, 5121, 5123})},
      {"several with an upload", {L"f1", L"up"}, true, std::nullopt, {}},
      {"several with a phone folder", {L"f1", kPhoneVideos}, false, DocMenu::Multi, with({5120, 5122})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.selected = {c.selected.begin(), c.selected.end()};
    SetClipboardFiles(c.clipboardFiles);
    views.calls.clear();
    view.command->OnContextMenu(0, 0);
    EXPECT_EQ(ShowingMenu(), c.menu);
    if (c.menu) {
      ASSERT_NE(ShownMenu(), nullptr);
      EXPECT_EQ(VisibleIds(ShownMenu()), c.visible);
      EXPECT_EQ(views.calls, std::vector<std::wstring>{L"MenuOpen"});
    } else {
      EXPECT_TRUE(views.calls.empty());
    }
    CloseMenus();
  }
}

// One selected item, also a phone folder, enables the six item buttons before its menu.
TEST_F(DocCommandsTest, OneItemMenuEnablesTheItemButtons) {
  OpenPage();
  View().Add(0, kPhoneVideos, L"手机视频", true);
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 0, 0, 1, 1}));
  View().command->OnContextMenu(0, 0);
  EXPECT_EQ(ItemButtons(), (Buttons{1, 1, 1, 1, 1, 1}));
}

// The share-link list's menu: all three entries for one link, no "check" for several, no
// menu for none; the out-link buttons' update is left to that list.
TEST_F(DocCommandsTest, OutLinkMenu) {
  OpenPage();
  FakeView& view = View();
  view.kind = 5;
  view.Add(3, L"l1", L"a.txt");
  view.Add(4, L"l2", L"Folder");
  view.command->OnContextMenu(0, 0);
  EXPECT_EQ(ShowingMenu(), std::nullopt);
  view.selected = {L"l1"};
  view.command->OnContextMenu(0, 0);
  ASSERT_EQ(ShowingMenu(), DocMenu::OutLink);
  EXPECT_EQ(VisibleIds(ShownMenu()), (std::set<int>{5160, 5161, 5162}));
  CloseMenus();
  view.selected = {L"l1", L"l2"};
  view.command->OnContextMenu(0, 0);
  ASSERT_EQ(ShowingMenu(), DocMenu::OutLink);
  EXPECT_EQ(VisibleIds(ShownMenu()), (std::set<int>{5161, 5162}));
}

// The commands of the view, as it sends them: what each does and whether the details
// refresh follows, in the normal view and in the share-link list.
TEST_F(DocCommandsTest, ViewCommandDispatch) {
  OpenPage();
  struct Case {
    const char* name;
    int code;
    plat::LPARAM second;
    bool outLink;
    bool refresh;
    std::vector<std::wstring> viewCalls;
    std::vector<std::wstring> points;
  };
  const Case cases[] = {
      {"click", VCC_CLICK, 0, false, true, {}, {}},
      {"open", VCC_OPEN, 0, false, true, {}, {}},
      {"delete", VCC_DELETE, 0, false, true, {}, {}},
      {"cancel upload", VCC_CANCEL_UPLOAD, 0, false, false, {}, {L"30300159=1"}},
      {"cancel download", VCC_CANCEL_DOWNLOAD, 0, true, false, {}, {L"30300159=1"}},
      {"rename", VCC_RENAME, 0, false, false, {}, {}},
      {"rename in the link list", VCC_RENAME, 0, true, true, {}, {}},
      {"enter", VCC_KEY, 13, false, false, {}, {}},
      {"f2", VCC_KEY, 113, false, false, {}, {}},
      {"enter in the link list", VCC_KEY, 13, true, false, {}, {}},
      {"another key", VCC_KEY, 65, false, true, {}, {}},
      {"another key in the link list", VCC_KEY, 116, true, true, {}, {}},
      {"copy", VCC_COPY, 0, false, true, {L"Copy"}, {}},
      {"copy in the link list", VCC_COPY, 0, true, true, {}, {}},
      {"paste", VCC_PASTE, 0, false, true, {L"Paste"}, {}},
      {"paste in the link list", VCC_PASTE, 0, true, true, {}, {}},
      {"cut", VCC_CUT, 0, false, true, {L"Cut"}, {}},
      {"cut in the link list", VCC_CUT, 0, true, true, {}, {}},
      {"select all", VCC_SELECT_ALL, 0, false, true, {}, {}},
      {"lost focus", VCC_LOST_FOCUS, 0, false, true, {}, {}},
      {"move", VCC_MOVE_ITEMS, 0, false, true, {}, {}},
      {"command 20", VCC_COMMAND20, 0, false, true, {}, {}},
      {"command 23", VCC_COMMAND23, 0, true, true, {}, {}},
      {"unknown", 99, 0, false, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View().kind = c.outLink ? 5 : 3;
    views.calls.clear();
    host.dataPoints.clear();
    const bool refreshed = RefreshedAfter([&] {
      ViewCommandMsg record{c.code, 0, 0};
      plat::SendMessage(Page(), WM_VIEW_COMMAND, reinterpret_cast<plat::WPARAM>(&record), c.second);
    });
    EXPECT_EQ(refreshed, c.refresh);
    EXPECT_EQ(views.calls, c.viewCalls);
    EXPECT_EQ(host.dataPoints, c.points);
  }
}

// Pasting by key is refused in search results and in a category: nothing reaches the view
// and the details stay; in a folder the view pastes.
TEST_F(DocCommandsTest, PasteRefusedInSearchAndCategory) {
  OpenPage();
  FakeView& view = View();
  EXPECT_TRUE(RefreshedAfter([&] { view.command->OnPaste(0, 0); }));
  EXPECT_EQ(std::count(views.calls.begin(), views.calls.end(), L"Paste"), 1);

  Search(L"report");
  ASSERT_TRUE(dlg->IsSearching());
  views.calls.clear();
  EXPECT_FALSE(RefreshedAfter([&] { view.command->OnPaste(0, 0); }));
  EXPECT_EQ(std::count(views.calls.begin(), views.calls.end(), L"Paste"), 0);

  Click(DocCtrl::PicRadio);
  ASSERT_TRUE(dlg->IsCategoryShown());
  ASSERT_FALSE(dlg->IsSearching());
  views.calls.clear();
  EXPECT_FALSE(RefreshedAfter([&] { view.command->OnPaste(0, 0); }));
  EXPECT_EQ(std::count(views.calls.begin(), views.calls.end(), L"Paste"), 0);
}

// In search results the blank menu is "DocBlankMenu2" without upload, new folder or paste,
// and an item's menu offers its location but no paste, whatever the clipboard holds.
TEST_F(DocCommandsTest, ContextMenusInSearchResults) {
  OpenPage();
  View().sort = {0, 0, 1, 0};
  SetClipboardFiles(true);
  Search(L"photos");
  ASSERT_TRUE(dlg->IsSearching());
  View().command->OnContextMenu(0, 0);
  ASSERT_EQ(ShowingMenu(), DocMenu::BlankSearch);
  EXPECT_EQ(VisibleIds(ShownMenu()), (std::set<int>{5132, 113, 118, 116, 122}));
  CloseMenus();

  View().Add(0, L"f1", L"Photos", true);
  View().command->OnContextMenu(0, 0);
  ASSERT_EQ(ShowingMenu(), DocMenu::OneOpen);
  const std::set<int> visible = VisibleIds(ShownMenu());
  EXPECT_EQ(visible.count(5113), 1u);
  EXPECT_EQ(visible.count(5109), 0u);
}

// Enter and F2 from the view's key command never refresh the details; other keys do.
TEST_F(DocCommandsTest, EnterAndF2DoNotRefresh) {
  OpenPage();
  FakeView& view = View();
  EXPECT_FALSE(RefreshedAfter([&] { view.command->OnKey(0, 13); }));
  EXPECT_FALSE(RefreshedAfter([&] { view.command->OnKey(0, 113); }));
  EXPECT_TRUE(RefreshedAfter([&] { view.command->OnKey(0, 46); }));
}

// A click in the view gives the new-folder button back in a plain folder; select all leaves
// only the buttons that need no selection.
TEST_F(DocCommandsTest, ClickAndSelectAllButtons) {
  OpenPage();
  dlg->Controls().Enable(DocCtrl::NewFolder, false);
  View().command->OnClick(0, 0);
  EXPECT_TRUE(dlg->Controls().IsEnabled(DocCtrl::NewFolder));

  for (DocCtrl button : kItemButtons) dlg->Controls().Enable(button, true);
  View().command->OnSelectAll(0, 0);
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 0, 0, 1, 1}));
}

// The upload command arrives posted with a record the page frees: the item buttons go back
// to their start and the details refresh.
TEST_F(DocCommandsTest, PostedUploadCommand) {
  OpenPage();
  for (DocCtrl button : kItemButtons) dlg->Controls().Enable(button, button != DocCtrl::UpLoad);
  EXPECT_TRUE(RefreshedAfter([&] { View().command->OnUpload(0, 0); }));
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 0, 0, 1, 1}));
}

// The details of one selected item, in the folder view and in the share-link list; the
// status row counts it (the details show in the side bar).
TEST_F(DocCommandsTest, DetailsOfOneItem) {
  OpenPage();
  FakeView& view = View();
  CacheItem& file = view.Add(1, L"a1", L"报告.docx", true);
  file.ContentSize = 3.5 * 1024 * 1024;
  file.UpdateTime = L"20240105103015";
  Refresh();
  const DocControls& c = dlg->Controls();
  EXPECT_TRUE(c.IsVisible(DocCtrl::ChooseCount));
  EXPECT_EQ(TextOf(DocCtrl::ChooseCount), L"已选中1项");
  for (DocCtrl detail : {DocCtrl::FileName, DocCtrl::FileFormat, DocCtrl::FileSize, DocCtrl::FileChangeTime,
                         DocCtrl::PreviewLogo}) {
    EXPECT_TRUE(c.IsVisible(detail)) << plat::ToUtf8(DocControls::Name(detail));
  }
  std::wstring size;
  FormatSizeText(3.5 * 1024 * 1024, &size);
  EXPECT_EQ(TextOf(DocCtrl::FileName), L"报告.docx");
  EXPECT_EQ(TextOf(DocCtrl::FileFormat), L"文件");
  EXPECT_EQ(TextOf(DocCtrl::FileSize), L"大小:" + size);
  EXPECT_EQ(TextOf(DocCtrl::FileChangeTime), L"修改时间:2024/01/05 10:30");
  EXPECT_EQ(ItemButtons(), (Buttons{1, 1, 1, 1, 1, 1}));

  view.selected = {L"f1"};
  view.Add(0, L"f1", L"Photos").UpdateTime = L"20231130235900";
  Refresh();
  EXPECT_EQ(TextOf(DocCtrl::FileFormat), L"文件夹");
  EXPECT_EQ(TextOf(DocCtrl::FileSize), L"大小:--");
  EXPECT_EQ(TextOf(DocCtrl::FileChangeTime), L"修改时间:2023/11/30 23:59");

  view.kind = 5;
  auto& link = static_cast<CacheLinkItem&>(view.Add(4, L"l1", L"Shared"));
  link.Password = L"x7k2";
  link.CreateTime = L"20240301080000";
  view.selected = {L"l1"};
  Refresh();
  EXPECT_EQ(TextOf(DocCtrl::FileName), L"Shared");
  EXPECT_EQ(TextOf(DocCtrl::FileFormat), L"文件夹");
  EXPECT_EQ(TextOf(DocCtrl::FileSize), L"提取码:x7k2");
  EXPECT_EQ(TextOf(DocCtrl::FileChangeTime), L"分享时间:2024/03/01 08:00");
}

// The details' picture is the host's file-type picture of the item (4979), asked by its id,
// file flag and name; an item the host has no picture for keeps the one shown.
TEST_F(DocCommandsTest, DetailsPictureFromTheHost) {
  std::vector<std::uint8_t> bits(64 * 64 * 4, 0);
  for (std::size_t i = 0; i < bits.size(); i += 4) bits[i + 2] = 200;  // blue, green, red, alpha
  plat::ui::Image picture = plat::ui::Image::FromBgra(64, 64, bits.data(), 64 * 4, false);
  plat::ui::Image* answer = &picture;
  std::vector<std::wstring> asked;
  host.answer = [&](int code, plat::WPARAM w, plat::LPARAM l) {
    if (code != 4979) return 0;
    const auto* record = reinterpret_cast<const CatalogueItem*>(w);
    asked.push_back(std::wstring(record->name) + L"|" + std::to_wstring(record->kind) + L"|" + record->secondText);
    *reinterpret_cast<plat::ui::Image**>(l) = answer;
    return 1;
  };
  OpenPage();
  const auto centreColour = [&] {
    const DuiRect at = RectOf(DocCtrl::PreviewLogo);
    plat::ui::BufferDC shot(1, 1);
    EXPECT_TRUE(plat::ui::RenderWindow(Page(), shot));
    return shot.GetPixel((at.left + at.right) / 2, (at.top + at.bottom) / 2).ToRgb();
  };
  const plat::ui::COLORREF before = centreColour();
  EXPECT_NE(before, plat::ui::RGB(200, 0, 0));

  View().Add(1, L"a1", L"报告.docx", true);
  Refresh();
  EXPECT_EQ(asked, std::vector<std::wstring>{L"a1|1|报告.docx"});
  EXPECT_EQ(centreColour(), plat::ui::RGB(200, 0, 0));

  answer = nullptr;
  View().selected = {L"f1"};
  View().Add(0, L"f1", L"Photos");
  Refresh();
  EXPECT_EQ(asked.back(), L"f1|0|Photos");
  EXPECT_EQ(centreColour(), plat::ui::RGB(200, 0, 0)) << "kept when the host has none";
}

// The tool bar after one selected item: in transfer, a phone folder.
TEST_F(DocCommandsTest, ToolBarOfOneItem) {
  OpenPage();
  FakeView& view = View();
  view.Add(1, L"up", L"up.bin", true).State = 250;
  Refresh();
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 0, 0, 1, 1}));
  view.selected = {kPhoneVideos};
  view.Add(0, kPhoneVideos, L"手机视频");
  Refresh();
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 1, 1, 1, 1}));
}

// Several selected: the count, the details hidden, the tool bar with and without a transfer.
TEST_F(DocCommandsTest, DetailsOfSeveralItems) {
  OpenPage();
  FakeView& view = View();
  view.Add(1, L"a1", L"a", true);
  view.Add(0, L"f1", L"b", true);
  view.Add(1, L"a2", L"c");
  Refresh();
  const DocControls& c = dlg->Controls();
  EXPECT_TRUE(c.IsVisible(DocCtrl::ChooseCount));
  EXPECT_EQ(TextOf(DocCtrl::ChooseCount), L"已选中2项");
  EXPECT_FALSE(c.IsVisible(DocCtrl::FileName));
  EXPECT_FALSE(c.IsVisible(DocCtrl::FileSize));
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 1, 1, 1, 1}));
  view.items.back()->State = 101;
  view.selected.insert(L"a2");
  Refresh();
  EXPECT_EQ(TextOf(DocCtrl::ChooseCount), L"已选中3项");
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 0, 0, 1, 1}));
}

// Nothing selected: the count of the listed items, the details hidden and the buttons that
// need a selection off; in the share-link list its three buttons too.
TEST_F(DocCommandsTest, DetailsOfNothingSelected) {
  OpenPage();
  FakeView& view = View();
  view.Add(1, L"a1", L"a", true);
  view.Add(1, L"a2", L"b");
  view.Add(1, L"a3", L"c");
  Refresh();
  view.selected.clear();
  for (DocCtrl button : {DocCtrl::CheckShareLink, DocCtrl::CancelShareLink, DocCtrl::CopyShareLink}) {
    dlg->Controls().Enable(button, true);
  }
  Refresh();
  const DocControls& c = dlg->Controls();
  EXPECT_TRUE(c.IsVisible(DocCtrl::ChooseCount));
  EXPECT_EQ(TextOf(DocCtrl::ChooseCount), L"共3项");
  EXPECT_FALSE(c.IsVisible(DocCtrl::FileName));
  EXPECT_FALSE(c.IsVisible(DocCtrl::PreviewLogo));
  EXPECT_EQ(ItemButtons(), (Buttons{0, 0, 0, 1, 1, 1})) << "more, new folder and upload stay";
  EXPECT_TRUE(c.IsEnabled(DocCtrl::CheckShareLink));

  view.kind = 5;
  Refresh();
  for (DocCtrl button : {DocCtrl::CheckShareLink, DocCtrl::CancelShareLink, DocCtrl::CopyShareLink}) {
    EXPECT_FALSE(c.IsEnabled(button)) << plat::ToUtf8(DocControls::Name(button));
  }
}

// The page with one file selected: its name, kind, size and time in the details area.
TEST_F(DocCommandsTest, ScreenshotOfTheDetails) {
  OpenPage();
  CacheItem& file = View().Add(1, L"a1", L"季度报告.docx", true);
  file.ContentSize = 1536 * 1024;
  file.UpdateTime = L"20240105103015";
  Refresh();
  plat::ui::BufferDC shot(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(Page(), shot));
  EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/docdlg-details.png"));
}

// The context menu of one folder, with files on the clipboard.
TEST_F(DocCommandsTest, ScreenshotOfTheContextMenu) {
  OpenPage();
  View().Add(0, L"f1", L"Photos", true);
  SetClipboardFiles(true);
  View().command->OnContextMenu(0, 0);
  QMenu* shown = ShownMenu();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->grab().save(QString::fromStdString(plat::ui::ScreenshotDir() + "/docdlg-context-menu.png")));
}

}  // namespace
