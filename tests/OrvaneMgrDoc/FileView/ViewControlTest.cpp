/*
 * Exercises the file view's control as a child of a test window: its painters, its sort, the
 * requests it makes of the cache and the uploads and downloads it hands to the host.
 * ViewControlTest builds a new control for a test over the fixture's cache and clock. The tests
 * then call the control directly or play the cache by sending it change notices. What comes out is
 * read from recorders: the parent window's message list, the host's transfer requests, the quota
 * counter and the message box texts. Messages posted to the parent must be pumped before they are
 * counted. ViewControlUploadTest adds files on disk and rows in the cache database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "FileView/CFileViewControl.h"
#include "FileView/CViewControl.h"
#include "FileViewFixture.h"
#include "PlugInContract/DownloadRecords.h"
#include "PlugInContract/IApplication.h"
#include "Settings/CSettingFile.h"
#include "Settings/ISettingsSession.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "Untils/Untils.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowStyles.h"
#include "support/FakeWindowTimers.h"
#include "support/DeepTree.h"
#include "support/TempHome.h"

namespace file_view_test {
namespace {

class Session final : public ISettingsSession {
 public:
  // The account names the folder below data/ where Stored and the LoadSort test look for
  // OrvaneSet.ini, so this value and those paths must change together.
  std::wstring Account() override { return L"13800000001"; }
  std::wstring PassId() override { return {}; }
  std::wstring UnifiedId() override { return {}; }
  IConfigT* UserConfig() override { return nullptr; }
  bool GetSpaceStatus(SpaceStatus&) override { return false; }
};

// The transfer requests the view sent.
struct Sent {
  tagDownLoadFireParam request;
  DownLoadFireItems items;
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const tagDownLoadFireItem& item : items) names.push_back(item.strName);
    return names;
  }
};

class TransferHost final : public IApplication {
 public:
  std::vector<Sent> sent;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override {
    // For this code the two message parameters are pointers to the request and its items. Both are
    // copied, so the tests can look at them after the view's call has returned. Other codes are
    // not recorded but get the same answer, 1.
    if (code == kHostTransferRequest) {
      sent.push_back({*reinterpret_cast<tagDownLoadFireParam*>(w), *reinterpret_cast<DownLoadFireItems*>(l)});
    }
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

// Counts the quota requests; none is ever answered.
class QuotaService final : public ISpaceService {
 public:
  int asked = 0;
  std::wstring Account() override { return L"13800000001"; }
  int GetDiskInfo(const std::wstring&, DiskInfoAnswer, void*) override {
    ++asked;
    return 0;
  }
};

class ViewControlTest : public FileViewFixture {
 protected:
  void SetUp() override {
    FileViewFixture::SetUp();
    // The rows lie at index 0 (docs), 1 (a.txt) and 2 (b.txt), and the tests address them by these
    // numbers. The upload tests also rely on a.txt being a name that the shown folder holds and
    // new.txt being one that it lacks.
    Fill({{'d', L"docs"}, {'f', L"a.txt"}, {'f', L"b.txt"}});
    control = MakeControl();
  }
  void TearDown() override {
    // The control is a child of the fixture's window and was given pointers to the fixture's
    // objects, so it has to go before the fixture is taken down.
    control.reset();
    FileViewFixture::TearDown();
  }

  // The setup holds addresses of members, so these must outlive the control made here. A test may
  // call this again to get a second control over the same cache and settings. With ownPictures
  // false the program folder stays empty, and the control then takes the folder of the running
  // program.
  std::unique_ptr<CViewControl> MakeControl(bool ownPictures = true) {
    ViewControlSetup setup;
    setup.base.timers = &timers;
    setup.base.clock = &clock;
    setup.base.images = &images;
    if (ownPictures) setup.base.programDir = ProgramDir();
    setup.cache = &cache;
    setup.settings = &settings;
    setup.app = &host;
    setup.space = &space;
    // Stands in for the modal box, which would block the test: the text is kept for comparison,
    // and the current value of answer is returned as the pressed button.
    setup.messageBox = [this](plat::HWND, const std::wstring& text, plat::UINT) {
      boxes.push_back(text);
      return answer;
    };
    auto made = std::make_unique<CViewControl>(setup);
    EXPECT_TRUE(made->CreateEx(0, L"ViewControl", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE,
                               {0, 0, kClientW, kClientH}, view.GetSafeHwnd()));
    for (CDrawListBase* list :
         {static_cast<CDrawListBase*>(&made->ListPainter()), static_cast<CDrawListBase*>(&made->LinkPainter())}) {
      // Text gets a fixed width per character, so a text of 5 characters measures 5 * kCharWidth
      // by kLine and the layout does not hang on the fonts installed.
      list->SetTextMeasure([](plat::HWND, const std::wstring& text) {
        return plat::ui::SIZE{static_cast<plat::LONG>(text.size()) * kCharWidth, kLine};
      });
    }
    made->InitControl(view.GetSafeHwnd());
    return made;
  }

  // Sends the cache's change notice; the view frees the record.
  void Notice(int phase, int style, const std::wstring& id, int first = 0, int final = 0, int invalidPath = 0) {
    auto* info = new CacheChangeInfo;
    info->kind = phase;
    info->style = style;
    info->Id = id;
    info->NamePath = L"\\docs";
    info->Path = L"/docs";
    info->first = first;
    info->final = final;
    // The invalid-path flag travels in the field called reserved; a value other than 0 makes the
    // view report the path if the notice belongs to its current request.
    info->reserved = invalidPath;
    // SendMessage returns only after the view has handled the notice, so its ready and loading
    // state can be checked at once. What the view posts to its parent in turn still has to be
    // pumped.
    plat::SendMessage(control->GetSafeHwnd(), WM_CACHE_DATA_CHANGE_EVENT, 0, reinterpret_cast<plat::LPARAM>(info));
  }
  std::size_t HostGot(plat::UINT message) {
    // Pumping comes first, because a message still in the queue would otherwise arrive after the
    // clearing and be counted in the next step. The clearing drops the recorded messages of all
    // kinds, not just the kind asked for, so some callers use this merely to start from an empty
    // list.
    drawntest::PumpPosted();
    const std::size_t count = view.Of(message).size();
    view.seen.clear();
    return count;
  }
  std::wstring Stored(const wchar_t* key) const {
    return plat::IniGetString(plat::FromUtf8(home.File("data/13800000001/OrvaneSet.ini")), L"ORVANETRAY", key,
                              L"<none>");
  }
  // The sort flag the detail list shows on the column of key; -1 without such a column.
  int ShownSortFlag(int key) {
    const CListColumns& columns = control->ListPainter().Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      if (columns.At(i).key == key) return columns.At(i).sort;
    }
    return -1;
  }

  // The order of these members matters: settings is built from session and space from quota, so
  // the sources stand first. The control stands last and is therefore destroyed first, even where
  // TearDown has not released it.
  support::TempHome home;
  Session session;
  CSettingFile settings{session};
  support::FakeWindowTimers timers{clock};
  CImageCache images{clock};
  std::vector<std::wstring> boxes;
  // The button the message box reports: with 1 an upload goes on without the skipped paths, with 2
  // it is given up.
  int answer = 1;
  TransferHost host;
  QuotaService quota;
  CSpaceStatus space{quota, clock};
  std::unique_ptr<CViewControl> control;
};

TEST_F(ViewControlTest, StartsOnTheIconGridAtTheRootWithRenameAndTypeToFind) {
  EXPECT_EQ(control->GetPainter(), &control->IconPainter());
  EXPECT_EQ(control->GetCurrentKey(), CDataManager::kRootId);
  EXPECT_EQ(control->GetData(), &control->ViewData());
  EXPECT_EQ(control->IconPainter().GetUploadTile(), 1);
  EXPECT_EQ(control->IconPainter().GetShowTransfer(), 1);
  EXPECT_NE(control->GetRenameBox(), nullptr);
}

// Each kind picks its painter, which takes the selection and shows the sort; an unknown
// kind keeps the painter.
TEST_F(ViewControlTest, SwitchPainterKindsCarryTheSelection) {
  control->ViewData().SetReady(1);
  control->IconPainter().SelectIndex(1);
  // The arguments are key, descending, direction and extra. This sort is set while the icon grid
  // is on, and must show on the detail list's column 2 once that painter is chosen below.
  control->SetSort(2, 1, 2, 0);
  struct Case {
    int kind;
    CDrawBase* painter;
  };
  // Kinds 5 and 7 share the link painter. The last row asks for the painter that is already on:
  // the call still succeeds and the selection stays.
  const Case cases[] = {{0, &control->ListPainter()},
                        {5, &control->LinkPainter()},
                        {7, &control->LinkPainter()},
                        {3, &control->IconPainter()},
                        {3, &control->IconPainter()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_TRUE(control->SwitchPainter(c.kind));
    EXPECT_EQ(control->GetPainter(), c.painter);
    EXPECT_EQ(c.painter->Selection(), std::set<int>{1});
  }
  control->SwitchPainter(0);
  EXPECT_EQ(control->GetShownSort().key, 2);
  EXPECT_EQ(control->GetShownSort().direction, 2);
  EXPECT_EQ(ShownSortFlag(2), 2);
}

// The link list keeps a sort of its own and never writes it to the settings.
TEST_F(ViewControlTest, LinkSortIsSeparateAndNotKept) {
  control->SetSort(1, 0, 1, 0);
  control->SwitchPainter(5);
  control->SetSort(4, 1, 2, 0);
  // GetSort answers for the painter that is on: key 4 while the link list shows, and key 1 again
  // after the switch back. The file keeps "1" throughout, the value written before the link list
  // was opened.
  EXPECT_EQ(control->GetSort().key, 4);
  EXPECT_EQ(Stored(L"SortType"), L"1");
  control->SwitchPainter(3);
  EXPECT_EQ(control->GetSort().key, 1);
}

TEST_F(ViewControlTest, EnteringFolderSearchAndCategorySetsModesAndAsksTheCache) {
  struct Case {
    const char* what;
    std::function<void()> enter;
    int search, category, uploadTile, locationShown, locationFlag, requestMode;
    std::wstring key;
  };
  // The rows run on one control, so each also shows that the mode before it is undone: the folder
  // row follows the category and expects its mode, its location column and its flag to be gone.
  // Search and category both show the list's location column, but only the category raises the
  // icon painter's location flag. A category has no key of its own, hence the empty string.
  const Case cases[] = {
      {"search", [&] { control->EnterSearch(L"kw"); }, 1, 0, 0, 1, 0, kRequestSearch, L"kw"},
      {"category", [&] { control->EnterCategory(2); }, 0, 1, 0, 1, 1, kRequestCategoryFirst + 2, L""},
      {"folder", [&] { control->EnterFolder(L"F1"); }, 0, 0, 1, 0, 0, kRequestFolder, L"F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Something must be selected before each step, or the check for an empty selection afterwards
    // would prove nothing.
    control->ListPainter().SelectIndex(0);
    c.enter();
    EXPECT_EQ(control->GetSearchMode(), c.search);
    EXPECT_EQ(control->GetCategoryMode(), c.category);
    EXPECT_EQ(control->GetCurrentKey(), c.key);
    EXPECT_EQ(control->IconPainter().GetUploadTile(), c.uploadTile);
    EXPECT_EQ(control->IconPainter().GetSearchMode(), c.search);
    EXPECT_EQ(control->ListPainter().Columns().IsShown(CDrawListView::kLocationColumn), c.locationShown != 0);
    EXPECT_EQ(control->IconPainter().GetLocationColumn(), c.locationFlag);
    EXPECT_TRUE(control->ListPainter().Selection().empty());
    EXPECT_EQ(control->IsLoading(), 1);
    EXPECT_EQ(control->ViewData().IsReady(), 0);
    EXPECT_EQ(cache.folderGetter->LatestRequest().mode, c.requestMode);
  }
  EXPECT_EQ(cache.folderGetter->LatestRequest().text, L"F1");
}

// What the user chose is stored per user; a sort by location is stored as the name,
// ascending, because the column is gone in a folder.
TEST_F(ViewControlTest, SortIsKeptInTheUsersSettings) {
  struct Case {
    int key, descending;
    const wchar_t* type;
    const wchar_t* state;
  };
  // Key 3 is the location. Asked for descending, it is still stored as "0" and "0", while key 0
  // descending is stored as "0" and "1": the forced ascending order belongs to the location alone.
  const Case cases[] = {
      {1, 0, L"1", L"0"}, {2, 1, L"2", L"1"}, {3, 1, L"0", L"0"}, {3, 0, L"0", L"0"}, {0, 1, L"0", L"1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key * 10 + c.descending);
    control->SetSort(c.key, c.descending, c.descending ? 2 : 1, 0);
    EXPECT_EQ(Stored(L"SortType"), c.type);
    EXPECT_EQ(Stored(L"SortState"), c.state);
  }
}

TEST_F(ViewControlTest, LoadSortReadsBackWhatWasSaved) {
  control->SetSort(2, 1, 2, 0);
  // A second control has no sort of its own yet, so what it reports after LoadSort must have come
  // through the settings and not from the control that saved it.
  auto fresh = MakeControl();
  fresh->LoadSort();
  EXPECT_EQ(fresh->GetSort().key, 2);
  EXPECT_EQ(fresh->GetSort().descending, 1);
  EXPECT_EQ(fresh->GetSort().direction, 2);
  EXPECT_TRUE(cache.folderGetter->SortWanted());

  // Anything but "1" reads ascending; no value reads as the name.
  plat::IniSetString(plat::FromUtf8(home.File("data/13800000001/OrvaneSet.ini")), L"ORVANETRAY", L"SortState", L"7");
  fresh->LoadSort();
  EXPECT_EQ(fresh->GetSort().direction, 1);
  std::filesystem::remove(home.File("data/13800000001/OrvaneSet.ini"));
  fresh->LoadSort();
  EXPECT_EQ(fresh->GetSort().key, 0);
  fresh->DestroyWindow();
}

TEST_F(ViewControlTest, ResetLocationSortOnlyLeavesTheLocationColumn) {
  control->SetSort(2, 1, 2, 0);
  control->ResetLocationSort();
  EXPECT_EQ(control->GetSort().key, 2);
  // Of this sort only the key is replaced: 3 becomes 0, while descending stays 1 and extra stays
  // 5. This differs from the stored form of a location sort, which is always ascending.
  control->SetSort(3, 1, 2, 5);
  control->ResetLocationSort();
  EXPECT_EQ(control->GetSort().key, 0);
  EXPECT_EQ(control->GetSort().descending, 1);
  EXPECT_EQ(control->GetSort().extra, 5);
}

// The change notices: only the view's own request, after the change, makes the data ready.
TEST_F(ViewControlTest, CacheChangeNoticeTable) {
  struct Case {
    const char* what;
    std::function<void()> enter;
    int phase, style;
    std::wstring id;
    int final;
    int ready, loading;
    std::size_t refresh, searchDone;
  };
  const auto folder = [&] { control->EnterFolder(L"F1"); };
  const auto search = [&] { control->EnterSearch(L"kw"); };
  const auto category = [&] { control->EnterCategory(2); };
  // A notice makes the data ready when three things fit: phase 2, the style of the current mode
  // (20 for a folder, 21 for a search, the category's own number for a category) and the current
  // key. The rows with a search or category notice in a folder have the right key but the wrong
  // style, so the view goes on loading. The final flag does not affect readiness: with "kw" and 0
  // the results are shown, and with 1 the search-done message follows as well.
  const Case cases[] = {
      {"own folder", folder, 2, 20, L"F1", 0, 1, 0, 1, 0},
      {"other folder", folder, 2, 20, L"F2", 0, 0, 1, 0, 0},
      {"before the change", folder, 0, 20, L"F1", 0, 0, 1, 0, 0},
      {"repaint only", folder, 3, 20, L"F1", 0, 0, 1, 0, 0},
      {"unknown phase", folder, 1, 20, L"F1", 0, 0, 1, 0, 0},
      {"search, last results", search, 2, 21, L"kw", 1, 1, 0, 1, 1},
      {"search, more to come", search, 2, 21, L"kw", 0, 1, 0, 1, 0},
      {"search notice in a folder", [&] { control->EnterFolder(L"kw"); }, 2, 21, L"kw", 1, 0, 1, 0, 0},
      {"own category", category, 2, 2, L"", 0, 1, 0, 1, 0},
      {"other category", category, 2, 3, L"", 0, 0, 1, 0, 0},
      {"category notice in a folder", folder, 2, 2, L"F1", 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.enter();
    // Entering may itself post to the parent. Those messages are dropped here, so the counts below
    // belong to the notice alone.
    HostGot(WM_VIEW_INFO_REFRESH);
    Notice(c.phase, c.style, c.id, 0, c.final);
    EXPECT_EQ(control->ViewData().IsReady(), c.ready);
    EXPECT_EQ(control->IsLoading(), c.loading);
    drawntest::PumpPosted();
    EXPECT_EQ(view.Of(WM_VIEW_INFO_REFRESH).size(), c.refresh);
    EXPECT_EQ(view.Of(WM_VIEW_SEARCH_DONE).size(), c.searchDone);
    view.seen.clear();
  }
  EXPECT_TRUE(boxes.empty());
}

// The cache's repaint notice (a transfer's state changed in place) reaches the detail list:
// a row going into transfer widens the content by the state column once the view has
// painted, and the end of the transfer narrows it again.
TEST_F(ViewControlTest, RepaintNoticeCountsTheStateColumnWhileARowIsInTransfer) {
  control->EnterFolder(L"F1");
  Notice(CacheChangeInfo::kChanged, 20, L"F1");
  ASSERT_TRUE(control->SwitchPainter(CViewControl::kPainterList));
  const int narrow = control->GetContentWidth();
  plat::ui::BufferDC shot(kClientW, kClientH);
  // Changes the state of row 2 directly in the data, as a transfer would, and then tells the view.
  // The rendering is needed because the list settles its width while painting, and the pump
  // delivers what that painting posted.
  const auto widthAfter = [&](int state) {
    control->ViewData().GetItem(2)->State = state;
    Notice(CacheChangeInfo::kRepaintOrFailed, 20, L"F1");
    plat::ui::RenderWindow(control->GetSafeHwnd(), shot);
    drawntest::PumpPosted();
    return control->GetContentWidth();
  };
  // The same state is given twice to show that the width is worked out anew and not added to: it
  // stays at narrow plus one kStateWidth. State 300 then takes the column away again.
  EXPECT_EQ(widthAfter(250), narrow + CDrawListBase::kStateWidth);
  EXPECT_EQ(widthAfter(250), narrow + CDrawListBase::kStateWidth);
  EXPECT_EQ(widthAfter(300), narrow);
}

TEST_F(ViewControlTest, OwnNoticeEndsTheRenameTakesThePathsAndSelectsTheRememberedItem) {
  control->EnterFolder(L"F1");
  // The remembered key serves for one notice: I2 is found at index 2 and selected, and the key is
  // empty afterwards, so a later notice cannot pull the selection back to it.
  control->RememberSelection(L"I2");
  // EnterFolder left the data not ready. It is made ready just for the start of the rename and
  // then set back, so the notice arrives as it does at the end of a load, with the edit box still
  // open.
  control->ViewData().SetReady(1);
  ASSERT_TRUE(control->BeginRename(*control->ViewData().GetItem(1)));
  control->ViewData().SetReady(0);
  Notice(2, 20, L"F1", 1);
  EXPECT_FALSE(control->IsRenaming());
  EXPECT_EQ(control->ViewData().GetCurrentNamePath(), L"\\docs");
  EXPECT_EQ(control->ViewData().GetCurrentPath(), L"/docs");
  EXPECT_EQ(control->IconPainter().Selection(), std::set<int>{2});
  EXPECT_EQ(control->GetRememberedKey(), L"");
}

TEST_F(ViewControlTest, InvalidPathIsReportedOnlyForTheOwnRequest) {
  control->EnterFolder(L"F1");
  // This notice carries the invalid-path flag but names another folder. It must stay silent, or
  // the user would be told about a folder that is no longer shown.
  Notice(2, 20, L"F2", 0, 0, 1);
  EXPECT_TRUE(boxes.empty());
  Notice(2, 20, L"F1", 0, 0, 1);
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"无效的文件路径(文件夹被删除或移走)"});
  // A null record is ignored.
  EXPECT_EQ(plat::SendMessage(control->GetSafeHwnd(), WM_CACHE_DATA_CHANGE_EVENT, 0, 0), 0);
}

// The client makes its view without a program folder: the painters then draw the running
// program's pictures, the list's selected row and the empty views' pictures among them.
TEST_F(ViewControlTest, WithoutAProgramFolderThePaintersDrawTheRunningProgramsPictures) {
  // The new control is made before the assignment releases the one from SetUp, so for a moment
  // both are children of the same window.
  control = MakeControl(false);
  std::wstring running;
  ASSERT_TRUE(Untils::GetModuleDir(running));
  EXPECT_EQ(control->ProgramFolder(), running);
  const auto pictureOf = [](const std::wstring& path) {
    plat::ui::Image image;
    image.Load(plat::ToUtf8(path));
    return image;
  };
  const plat::ui::Image selected = pictureOf(running + L"/images/MyDocImg/DetailMouseSelected.png");
  // The height of this picture is what the count below looks for, so without the picture the test
  // has to stop here.
  ASSERT_FALSE(selected.IsNull());
  CDrawListView& list = control->ListPainter();
  Bind(list);
  // A row picture reaches the rows as a copy of the bar stretched from it, of its height.
  const auto rowPictures = [&] {
    Paint(list);
    int count = 0;
    // Pictures are recognised by their height alone, and other blends may happen to share it. That
    // is why the counts before and after the selection are compared, and no fixed number is
    // expected.
    for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Blend)) {
      count += plat::ui::Height(call.rect) == static_cast<int>(selected.GetHeight());
    }
    return count;
  };
  const int unselected = rowPictures();
  list.SelectIndex(1);
  EXPECT_GT(rowPictures(), unselected) << "the selected row";

  Fill({});
  for (CDrawBase* painter : std::initializer_list<CDrawBase*>{&list, &control->IconPainter(), &control->LinkPainter()}) {
    // Cleared for each painter, so that an image drawn by the one before cannot satisfy the check.
    dc.Clear();
    painter->DrawEmptyImage(dc, kClientW, kClientH);
    EXPECT_FALSE(dc.CallsOf(DrawCall::Kind::Image).empty()) << "an empty view's picture";
  }
}

TEST_F(ViewControlTest, CacheRefreshNoticeAsksForTheSpaceFigures) {
  EXPECT_EQ(plat::SendMessage(control->GetSafeHwnd(), WM_CACHE_FOLDER_CHANGED, 0, 0), 0);
  // The counter runs from the start of the test, so a request made while the control was being
  // created would show up here as 2.
  EXPECT_EQ(quota.asked, 1);
}

// The page's calls, in its order, give a bound view over the cache.
TEST_F(ViewControlTest, FactoryMakesTheFilePageView) {
  // Unlike in MakeControl, the host, the space status and the message box are left unset: the
  // page's view has to come up and enter a folder without them.
  ViewControlSetup setup;
  setup.base.timers = &timers;
  setup.base.clock = &clock;
  setup.base.images = &images;
  setup.base.programDir = ProgramDir();
  setup.cache = &cache;
  setup.settings = &settings;
  CViewControlFactory factory(setup);
  std::unique_ptr<IFileView> made = factory.MakeView();
  const plat::HWND handle =
      made->Create(view.GetSafeHwnd(), plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, {100, 100, 500, 500}, 568);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(made->Handle(), handle);
  made->SetOwner(view.GetSafeHwnd());
  // The fixture's own control writes this sort to the settings both views share, which gives
  // LoadSortInfo on the new view something to read. The key 2 expected below comes from here.
  control->SetSort(2, 1, 2, 0);
  made->LoadSortInfo();
  made->EnterFolder(L"F1");
  made->ShowLinkCopied(true);
  // The cast is unchecked and holds only as long as the factory's views are CFileViewControl
  // objects.
  CViewControl& inner = static_cast<CFileViewControl&>(*made).View();
  EXPECT_EQ(inner.GetHost(), view.GetSafeHwnd());
  EXPECT_EQ(inner.GetPainter(), &inner.IconPainter());
  EXPECT_EQ(inner.GetSort().key, 2);
  EXPECT_EQ(inner.GetCurrentKey(), L"F1");
  EXPECT_EQ(inner.IsLoading(), 1);
  EXPECT_EQ(inner.LinkPainter().GetLinkCopied(), 1);
}

class ViewControlUploadTest : public ViewControlTest {
 protected:
  void SetUp() override {
    ViewControlTest::SetUp();
    cache.account = L"13800000001";  // as InitCache would set it: Cache.db has a place
  }
  // A local file of this size (sparse), or a folder when size is negative.
  std::wstring Local(const std::string& name, std::int64_t size = 1) {
    const std::string path = local.File(name);
    if (size < 0) {
      std::filesystem::create_directories(path);
    } else {
      support::WriteFile(path, "");
      // Setting the length writes no contents, so even a file at the upload limit is made quickly
      // and takes hardly any disk space.
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    }
    return plat::FromUtf8(path);
  }
  // Rows of another folder in the cache's own file, as the cache thread would have stored them.
  void StoreRows(const std::wstring& parentId, const std::vector<std::wstring>& files) {
    // The database is opened at the path the cache itself reports, and its folder may not exist
    // yet. The rows get the ids R0, R1 and so on; for judging an upload, their name and parent are
    // what counts.
    const std::filesystem::path file(plat::ToUtf8(cache.GetDbPath()));
    std::filesystem::create_directories(file.parent_path());
    CCacheDatabase rows;
    ASSERT_TRUE(rows.Open(cache.GetDbPath()));
    ASSERT_TRUE(rows.CreateTables());
    int serial = 0;
    for (const std::wstring& name : files) {
      CacheFile row;
      row.Id = L"R" + std::to_wstring(serial++);
      row.Name = name;
      row.ParentId = parentId;
      ASSERT_TRUE(rows.InsertRow(&row));
    }
  }

  support::TempDir local;
};

// Names the shown folder holds go in a request of their own; a move asks modes 2 and 3.
TEST_F(ViewControlUploadTest, ExistingNamesOfTheShownFolderGoSeparately) {
  const std::vector<std::wstring> paths = {Local("a.txt"), Local("new.txt"), Local("pics", -1)};
  for (const int copy : {1, 0}) {
    SCOPED_TRACE(copy);
    host.sent.clear();
    EXPECT_TRUE(control->DoDropFileUp(copy, CDataManager::kRootId, paths));
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].request.bUpload, 1);
    // The kind combines two choices: a move adds 2 and a name that already exists adds 1. Copying
    // gives 0 for new.txt and pics and 1 for a.txt; moving gives 2 and 3. The request with the new
    // names goes out first.
    EXPECT_EQ(host.sent[0].request.nEventKind, copy ? 0 : 2);
    EXPECT_EQ(host.sent[0].Names(), (std::vector<std::wstring>{L"new.txt", L"pics"}));
    EXPECT_EQ(host.sent[0].items[1].bFolder, 1);
    // In an upload the item's id is the full local path; in a download it is the key of the cached
    // item.
    EXPECT_EQ(host.sent[0].items[0].strId, paths[1]);
    EXPECT_EQ(host.sent[1].request.nEventKind, copy ? 1 : 3);
    EXPECT_EQ(host.sent[1].Names(), std::vector<std::wstring>{L"a.txt"});
    EXPECT_EQ(host.sent[1].request.strDest, CDataManager::kRootId);
  }
  EXPECT_TRUE(boxes.empty());
}

// Dropped on another folder, names are judged by that folder's rows, not by the shown list.
TEST_F(ViewControlUploadTest, AnotherTargetIsJudgedByItsOwnListing) {
  const std::wstring targetId = L"0123456789abcdef0123456789abcdef";
  // A drop target is a path of ids from the root. The request carries its last id as strDest and
  // the whole path as strPath.
  const std::wstring target = std::wstring(CDataManager::kRootId) + L"/" + targetId;
  // The stored folder is the reverse of the shown one, which has a.txt but not new.txt. Judging by
  // the wrong listing would therefore swap the two requests.
  StoreRows(targetId, {L"new.txt"});
  ASSERT_TRUE(control->DoDropFileUp(1, target, {Local("a.txt"), Local("new.txt")}));
  ASSERT_EQ(host.sent.size(), 2u);
  EXPECT_EQ(host.sent[0].Names(), std::vector<std::wstring>{L"a.txt"});
  EXPECT_EQ(host.sent[0].request.nEventKind, 0);
  EXPECT_EQ(host.sent[1].Names(), std::vector<std::wstring>{L"new.txt"});
  EXPECT_EQ(host.sent[1].request.nEventKind, 1);
  EXPECT_EQ(host.sent[1].request.strDest, targetId);
  EXPECT_EQ(host.sent[1].request.strPath, target);
}

// Names with CJK, blanks, '%' and '_' are judged on the disk and sent as they are.
TEST_F(ViewControlUploadTest, NonAsciiPathsAreUploaded) {
  const std::vector<std::wstring> paths = {Local("报告 草稿_100%.txt"), Local("旅行 照片_2024%夏", -1),
                                           Local("ümlaut ß")};
  ASSERT_TRUE(control->DoDropFileUp(1, CDataManager::kRootId, paths));
  EXPECT_TRUE(boxes.empty());
  // None of these names is in the shown folder, so files and folder share a single request.
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].Names(), (std::vector<std::wstring>{L"报告 草稿_100%.txt", L"旅行 照片_2024%夏", L"ümlaut ß"}));
  EXPECT_EQ(host.sent[0].items[1].bFolder, 1);
  EXPECT_EQ(host.sent[0].items[0].strId, paths[0]);
}

// Missing, too big and hidden paths are asked about in that order; a refusal sends nothing.
TEST_F(ViewControlUploadTest, SkippedPathsAskOncePerKind) {
  // The limit itself is already too big: one byte less is uploaded, exactly kMaxUploadBytes is
  // skipped.
  const std::wstring good = Local("c.txt", kMaxUploadBytes - 1);
  const std::wstring huge = Local("huge.bin", kMaxUploadBytes);
  const std::wstring hiddenFile = Local(".secret");
  const std::wstring hiddenFolder = Local(".config", -1);
  const std::wstring gone = plat::FromUtf8(local.File("gone.txt"));
  // There are two hidden paths, and the missing one is listed twice, yet each kind is asked about
  // once. Of the six paths only c.txt remains to be sent.
  const std::vector<std::wstring> all = {gone, huge, hiddenFile, hiddenFolder, good, gone};
  const std::vector<std::wstring> questions = {L"所选文件包含已删除文件，是否忽略该文件，并继续上传？",
                                               L"所选文件包含大于20G的文件，是否忽略该文件，并继续上传？",
                                               L"所选文件包含隐藏的文件，是否忽略该文件，并继续上传？"};
  EXPECT_TRUE(control->DoDropFileUp(1, CDataManager::kRootId, all));
  EXPECT_EQ(boxes, questions);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].Names(), std::vector<std::wstring>{L"c.txt"});

  answer = 2;
  boxes.clear();
  host.sent.clear();
  EXPECT_FALSE(control->DoDropFileUp(1, CDataManager::kRootId, {huge, hiddenFile, good}));
  // The size question is refused, so the question about the hidden file is never reached and the
  // good file is not sent either.
  EXPECT_EQ(boxes, std::vector<std::wstring>{questions[1]});
  EXPECT_TRUE(host.sent.empty());
}

// A file deeper than a path reaches is there: it is no gone file to ask about, but goes on
// to the transfer engine, whose upload says that its path is too long.
TEST_F(ViewControlUploadTest, FileBeyondThePathLimitIsNoGoneFile) {
  // The character takes 3 bytes in UTF-8, so the loop ends at 82 characters or 246 bytes, within
  // the 255 bytes Linux file systems commonly allow for a name. Seventeen such names with their
  // separators come to 17 * 247 = 4199 bytes, more than the 4096 of PATH_MAX.
  std::string folder;
  while (folder.size() + 3 <= 246) folder += "深";
  const support::DeepTree tree(local.Path(), 17, folder, "深处 文件_1%.txt", "deep");
  ASSERT_TRUE(tree.Made());
  EXPECT_TRUE(control->DoDropFileUp(1, CDataManager::kRootId, {plat::FromUtf8(tree.FilePath())}));
  EXPECT_TRUE(boxes.empty()) << "asked about a gone file";
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].Names(), std::vector<std::wstring>{L"深处 文件_1%.txt"});
}

TEST_F(ViewControlUploadTest, DownloadCopiesOrMovesIntoTheFolder) {
  ItemOperationRecord record;
  record.key = L"I1";
  record.name = L"a.txt";
  record.size = 2048;
  for (const int copy : {1, 0}) {
    host.sent.clear();
    control->DownloadTo(copy, L"/home/me/Downloads", {record});
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].request.bUpload, 0);
    // A download has just the kinds 0 and 2 here: one request goes out, with no separate one for
    // names that already exist.
    EXPECT_EQ(host.sent[0].request.nEventKind, copy ? 0 : 2);
    EXPECT_EQ(host.sent[0].request.strDest, L"/home/me/Downloads");
    EXPECT_EQ(host.sent[0].items[0].strId, L"I1");
    EXPECT_EQ(host.sent[0].items[0].nSize, 2048);
    EXPECT_EQ(host.sent[0].request.bNotice, 0);
  }
}

// An open asks to hear when its one file arrived; only the next download, and never for a
// folder or several items.
TEST_F(ViewControlUploadTest, OpenAsksForTheNoticeOfItsOneFile) {
  ItemOperationRecord file;
  file.key = L"I1";
  file.name = L"报告 草稿_100%.txt";
  ItemOperationRecord folder = file;
  folder.key = L"D1";
  folder.folder = 1;
  const struct {
    bool open;
    std::vector<ItemOperationRecord> items;
    int notice;
  } cases[] = {{true, {file}, 1}, {false, {file}, 0}, {true, {folder}, 0}, {true, {file, file}, 0}};
  for (const auto& c : cases) {
    host.sent.clear();
    control->OpenNextDownload(c.open);
    control->DownloadTo(1, L"", c.items);
    // This lone file would qualify for the notice if the open were still pending. It gets 0 even
    // after the folder and the two-item rows, so a download that cannot use the open takes it all
    // the same.
    control->DownloadTo(1, L"", {file});
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].request.bNotice, c.notice);
    EXPECT_EQ(host.sent[1].request.bNotice, 0) << "the open was taken by the first download";
  }
}

}  // namespace
}  // namespace file_view_test
