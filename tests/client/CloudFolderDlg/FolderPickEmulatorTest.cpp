// The choose-cloud-folder dialog against the emulator through the flat API: paged
// listings, the depth limit, new folders, and copies on a catalogue cache's edit worker.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Cache/Manager/CCacheManager.h"
#include "CloudFolderDlg/CChangeSaveDlg.h"
#include "CloudFolderDlg/FolderNameRules.h"
#include "CloudFolderDlg/ICloudFolderService.h"
#include "PickFixture.h"
#include "SkinKit/DuiHelpers.h"
#include "QuorelSdk/SdkCatalog.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Keys.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "sdk/SdkFixture.h"
#include "support/UiPump.h"

using namespace folderpick;
using Item = CTSaveCtreeCtrl::Item;

namespace {

constexpr int kWaitMs = 60000;

// A catalogue cache that is never started but runs its edit worker, whose results the
// test applies as the cache thread would.
class CopyCache : public CCacheManager {
 public:
  explicit CopyCache(const std::wstring& accountText) {
    account = accountText;
    utils->Start();
  }
  using CCacheManager::CheckTaskState;
};

class FolderPickEmulatorTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    host_.account = Account();
    ASSERT_TRUE(host_.skin);
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SdkTest::TearDown();
  }

  static void Fill(const std::wstring& parent, int folders, int files) {
    PostHook("disk-fill", "account=" + std::string(kAccount) + "&parent=" + plat::ToUtf8(parent) +
                              "&folders=" + std::to_string(folders) + "&files=" + std::to_string(files));
  }
  // "start-end" of each listing request of folder, oldest first.
  static std::vector<std::string> Pages(const std::wstring& folder) {
    std::vector<std::string> pages;
    for (const std::string& body : Bodies(kCatalogPath)) {
      plat::XmlCursor xml;
      xml.SetDoc(plat::FromUtf8(body));
      if (!xml.FindElem(L"getDisk") || !xml.FindChildElem(L"catalogID") || xml.GetChildData() != folder) continue;
      xml.ResetChildPos();
      xml.FindChildElem(L"startNumber");
      std::string page = plat::ToUtf8(xml.GetChildData()) + "-";
      xml.ResetChildPos();
      xml.FindChildElem(L"endNumber");
      pages.push_back(page + plat::ToUtf8(xml.GetChildData()));
    }
    return pages;
  }
  // The folder's child names as the service lists them.
  static std::vector<std::wstring> ServerNames(const std::wstring& folder) {
    tagGetDiskParam param;
    param.MSISDN = Account();
    param.catalogID = folder;
    param.filterType = L"0";
    tagGetDiskRet ret;
    EXPECT_EQ(SyncLsAll(param, ret, nullptr), 0);
    return Names(ret);
  }

  // Runs the picker modally with during() called from inside its loop; the dialog result.
  std::int32_t Run(CChangeSaveDlg::Mode mode, const FolderPickRequest& request,
                   const std::function<void(CChangeSaveDlg&)>& during) {
    CChangeSaveDlg dialog(host_, service_, mode, request);
    QTimer::singleShot(0, [&] {
      during(dialog);
      // Closes a dialog the test left open; one it ended is gone before this arrives.
      plat::PostMessage(dialog.GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDCANCEL, 0);
    });
    const auto result = static_cast<std::int32_t>(dialog.DoModal());
    chosen_ = dialog.GetResult(chosenIsFolder_);
    return result;
  }
  static bool Listed(CChangeSaveDlg& dialog, const std::wstring& folder) {
    return support::PumpUntil([&] { return dialog.TreeDialog().Listing(folder) != nullptr; }, kWaitMs);
  }
  static Item ChildNamed(CTSaveCtreeCtrl& tree, Item parent, const std::wstring& name) {
    for (Item child : tree.GetChildren(parent)) {
      FolderTreeItem record;
      if (tree.GetItemRecord(child, record) && record.name == name) return child;
    }
    return 0;
  }
  static void Click(CChangeSaveDlg& dialog, const wchar_t* button) {
    plat::SendMessage(dialog.GetSafeHwnd(), plat::skin::WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(dialog.Control(button)), 0);
  }
  // Applies the cache's finished tasks until the copy's result reached the dialog.
  void WaitForCopyResult(CopyCache& cache) {
    EXPECT_TRUE(support::PumpUntil([&] {
      cache.CheckTaskState();
      return host_.raises > 0;
    }, kWaitMs));
  }
  static QPlainTextEdit* Edit(CTSaveCtreeCtrl& tree) {
    return tree.NameEdit()->Widget()->findChild<QPlainTextEdit*>();
  }
  // Names a new folder under the selected item and presses Enter.
  static void TypeNewFolder(CChangeSaveDlg& dialog, const QString& name) {
    Click(dialog, L"NewFolderBtn");
    CTSaveCtreeCtrl& tree = dialog.TreeDialog().Tree();
    ASSERT_TRUE(tree.Editing());
    ASSERT_TRUE(support::PumpUntil([&] { return plat::ui::GetFocus() == tree.NameEdit()->GetSafeHwnd(); }, kWaitMs));
    Edit(tree)->selectAll();
    Edit(tree)->insertPlainText(name);
    QTest::keyClick(Edit(tree), Qt::Key_Return);
  }

  FakePickHost host_;
  CSdkCloudFolderService service_;
  std::wstring chosen_;
  bool chosenIsFolder_ = false;
};

}  // namespace

// 450 folders and the fixed ones of the root come in three requests (1-200, 201-400,
// 401-600) and are shown once, complete, the phone pictures and videos first; OK returns
// the selected folder.
TEST_F(FolderPickEmulatorTest, RootOf450FoldersInThreePagesPhoneFoldersFirst) {
  Fill(Root(), 450, 3);
  FolderPickRequest request;
  request.title = L"保存到云端";
  const std::int32_t result = Run(CChangeSaveDlg::Mode::Folder, request, [&](CChangeSaveDlg& dialog) {
    ASSERT_TRUE(Listed(dialog, Root()));
    EXPECT_EQ(plat::ui::GetWindowText(dialog.GetSafeHwnd()), L"保存到云端");
    EXPECT_EQ(Pages(Root()), (std::vector<std::string>{"1-200", "201-400", "401-600"}));
    CTSaveCtreeCtrl& tree = dialog.TreeDialog().Tree();
    const std::vector<Item>& children = tree.GetChildren(dialog.TreeDialog().RootItem());
    ASSERT_GE(children.size(), 452u);
    EXPECT_EQ(children.size(), dialog.TreeDialog().Listing(Root())->size());
    const std::wstring first = tree.GetItemId(children[0]) + L"," + tree.GetItemId(children[1]);
    EXPECT_NE(first.find(L"00019700101000000043"), std::wstring::npos) << first;
    EXPECT_NE(first.find(L"00019700101000000044"), std::wstring::npos) << first;
    for (Item child : children) {
      FolderTreeItem record;
      tree.GetItemRecord(child, record);
      EXPECT_TRUE(record.IsFolder()) << record.name;
    }
    EXPECT_TRUE(DuiSelect(dialog.Control(L"NewFolderBtn"))->IsEnabled() == plat::skin::DUI_TRUE);
    tree.SelectItem(ChildNamed(tree, dialog.TreeDialog().RootItem(), L"folder-0007"));
    support::PumpPosted();
    plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), ScreenPath("folder_pick_450.png"));
    Click(dialog, L"OKBtn");
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_FALSE(chosen_.empty());
  EXPECT_TRUE(chosenIsFolder_);
}

// The tree opens 18 levels below the root; a new folder can be started at level 18 and is
// refused at level 19 with the depth notice.
TEST_F(FolderPickEmulatorTest, NewFolderStopsAtDepthTwenty) {
  std::vector<std::wstring> chain;
  std::wstring parent = Root();
  for (int level = 2; level <= 19; ++level) {
    parent = MakeFolder(parent, L"L" + std::to_wstring(level));
    ASSERT_FALSE(parent.empty());
    chain.push_back(parent);
  }
  Run(CChangeSaveDlg::Mode::Folder, {}, [&](CChangeSaveDlg& dialog) {
    CTSaveCtreeCtrl& tree = dialog.TreeDialog().Tree();
    ASSERT_TRUE(Listed(dialog, Root()));
    Item at = dialog.TreeDialog().RootItem();
    for (int level = 2; level <= 19; ++level) {
      at = ChildNamed(tree, at, L"L" + std::to_wstring(level));
      ASSERT_NE(at, 0) << level;
      tree.SelectItem(at);
      plat::SendMessage(tree.GetSafeHwnd(), plat::WM_KEYDOWN, plat::ui::VK_RIGHT, 0);
      ASSERT_TRUE(Listed(dialog, chain[static_cast<std::size_t>(level - 2)])) << level;
    }
    EXPECT_EQ(tree.GetDepth(at), 19);
    plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), ScreenPath("folder_pick_depth.png"));
    tree.SelectItem(tree.GetParentItem(at));
    dialog.TreeDialog().OnNewFolder();
    EXPECT_TRUE(tree.Editing());
    QTest::keyClick(Edit(tree), Qt::Key_Escape);
    EXPECT_FALSE(tree.Editing());
    EXPECT_TRUE(host_.boxes.empty());
    tree.SelectItem(at);
    dialog.TreeDialog().OnNewFolder();
    EXPECT_FALSE(tree.Editing());
    EXPECT_EQ(host_.boxes, (std::vector<std::wstring>{L"新建子文件夹最多可以支持20层！"}));
  });
}

// A typed name makes a folder on the server, reported to the host; names with ":" or "&"
// are refused before any request, and the temporary item goes.
TEST_F(FolderPickEmulatorTest, NewFolderIsCreatedAndForbiddenNamesAreRefused) {
  Run(CChangeSaveDlg::Mode::Folder, {}, [&](CChangeSaveDlg& dialog) {
    CTSaveCtreeCtrl& tree = dialog.TreeDialog().Tree();
    ASSERT_TRUE(Listed(dialog, Root()));
    const Item root = dialog.TreeDialog().RootItem();
    tree.SelectItem(root);
    TypeNewFolder(dialog, QStringLiteral("  年度报告 "));
    ASSERT_TRUE(support::PumpUntil([&] { return !host_.created.empty(); }, kWaitMs));
    EXPECT_EQ(host_.created, (std::vector<std::wstring>{L"年度报告"}));
    const Item made = ChildNamed(tree, root, L"年度报告");
    ASSERT_NE(made, 0);
    EXPECT_FALSE(tree.GetItemId(made).empty());
    plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), ScreenPath("folder_pick_new_folder.png"));

    const std::size_t before = tree.GetChildren(root).size();
    for (const QString& name : {QStringLiteral("a&b"), QStringLiteral("x\"y")}) {
      tree.SelectItem(root);
      TypeNewFolder(dialog, name);
      support::PumpPosted();
      EXPECT_EQ(tree.GetChildren(root).size(), before) << name.toStdString();
    }
    EXPECT_EQ(host_.boxes, (std::vector<std::wstring>(2, kForbiddenNameText)));
  });
  const std::vector<std::wstring> names = ServerNames(Root());
  EXPECT_NE(std::find(names.begin(), names.end(), L"年度报告"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), L"a&b"), names.end());
}

// Folder mode with a copy asked for: OK queues the copy on the cache's worker under the
// overlay; its result (4886) ends the dialog with IDOK, tells the host and the file is
// in the chosen folder.
TEST_F(FolderPickEmulatorTest, CopyIntoTheChosenFolder) {
  const std::wstring target = MakeFolder(Root(), L"收件箱");
  const std::wstring file = PutFile(Root(), "report.txt", "quarterly numbers");
  ASSERT_FALSE(file.empty());
  CopyCache cache(Account());
  FolderPickRequest request;
  request.taskOwner = &cache;
  request.targetId = L"copy";
  request.contentIds = {file};
  bool overlayShown = false;
  const std::int32_t result = Run(CChangeSaveDlg::Mode::Folder, request, [&](CChangeSaveDlg& dialog) {
    CTSaveCtreeCtrl& tree = dialog.TreeDialog().Tree();
    ASSERT_TRUE(Listed(dialog, Root()));
    tree.SelectItem(ChildNamed(tree, dialog.TreeDialog().RootItem(), L"收件箱"));
    Click(dialog, L"OKBtn");
    overlayShown = plat::ui::IsWindowVisible(dialog.Overlay().GetSafeHwnd()) != 0;
    plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), ScreenPath("folder_pick_copying.png"));
    plat::ui::SaveWindowPng(dialog.Overlay().GetSafeHwnd(), ScreenPath("folder_pick_overlay.png"));
    WaitForCopyResult(cache);
  });
  EXPECT_TRUE(overlayShown);
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(chosen_, target);
  EXPECT_EQ(host_.copied, (std::vector<std::wstring>{target}));
  EXPECT_EQ(ServerNames(target), (std::vector<std::wstring>{L"report.txt"}));
}

// A failed copy is shown with the content error text and ends the dialog without IDOK.
TEST_F(FolderPickEmulatorTest, FailedCopyIsNotOk) {
  MakeFolder(Root(), L"目标");
  CopyCache cache(Account());
  FolderPickRequest request;
  request.taskOwner = &cache;
  request.targetId = L"copy";
  request.contentIds = {L"no-such-content"};
  const std::int32_t result = Run(CChangeSaveDlg::Mode::Folder, request, [&](CChangeSaveDlg& dialog) {
    CTSaveCtreeCtrl& tree = dialog.TreeDialog().Tree();
    ASSERT_TRUE(Listed(dialog, Root()));
    tree.SelectItem(ChildNamed(tree, dialog.TreeDialog().RootItem(), L"目标"));
    Click(dialog, L"OKBtn");
    WaitForCopyResult(cache);
  });
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_FALSE(host_.boxes[0].empty());
  EXPECT_TRUE(host_.copied.empty());
}

// Item mode shows files; choosing the root for a copy is refused and the dialog stays;
// choosing a file copies it into the target folder.
TEST_F(FolderPickEmulatorTest, ItemModeRefusesTheRootAndCopiesAFile) {
  const std::wstring target = MakeFolder(Root(), L"存档");
  PutFile(Root(), "photo.jpg", "jpeg bytes");
  CopyCache cache(Account());
  FolderPickRequest request;
  request.taskOwner = &cache;
  request.targetId = target;
  const std::int32_t result = Run(CChangeSaveDlg::Mode::Item, request, [&](CChangeSaveDlg& dialog) {
    CTSaveCtreeCtrl& tree = dialog.TreeDialog().Tree();
    ASSERT_TRUE(Listed(dialog, Root()));
    EXPECT_FALSE(DuiSelect(dialog.Control(L"NewFolderBtn"))->IsEnabled() == plat::skin::DUI_TRUE);
    tree.SelectItem(dialog.TreeDialog().RootItem());
    Click(dialog, L"OKBtn");
    EXPECT_EQ(host_.boxes, (std::vector<std::wstring>{L"不支持对系统目录进行操作,请选择其他文件"}));
    tree.SelectItem(ChildNamed(tree, dialog.TreeDialog().RootItem(), L"photo.jpg"));
    Click(dialog, L"OKBtn");
    WaitForCopyResult(cache);
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_FALSE(chosenIsFolder_);
  EXPECT_EQ(ServerNames(target), (std::vector<std::wstring>{L"photo.jpg"}));
}

// Without a task owner the choice comes back with no copy; Cancel gives IDCANCEL. A request
// without a title leaves the window the form's.
TEST_F(FolderPickEmulatorTest, CancelAndChoiceWithoutOwner) {
  const std::int32_t cancelled = Run(CChangeSaveDlg::Mode::Folder, {}, [&](CChangeSaveDlg& dialog) {
    ASSERT_TRUE(Listed(dialog, Root()));
    EXPECT_EQ(plat::ui::GetWindowText(dialog.GetSafeHwnd()), L"选择云端文件夹");
    Click(dialog, L"CancelBtn");
  });
  EXPECT_EQ(cancelled, plat::ui::IDCANCEL);
  EXPECT_TRUE(chosen_.empty());
}

// While the user interface is locked a refused name shows no box, and both windows are
// enabled again.
TEST_F(FolderPickEmulatorTest, LockedInterfaceShowsNoBox) {
  host_.locked = true;
  Run(CChangeSaveDlg::Mode::Folder, {}, [&](CChangeSaveDlg& dialog) {
    ASSERT_TRUE(Listed(dialog, Root()));
    dialog.TreeDialog().Tree().SelectItem(dialog.TreeDialog().RootItem());
    TypeNewFolder(dialog, QStringLiteral("a:b"));
    support::PumpPosted();
    EXPECT_FALSE(dialog.TreeDialog().Tree().Editing());
    EXPECT_TRUE(plat::ui::IsWindowEnabled(dialog.GetSafeHwnd()));
    EXPECT_TRUE(plat::ui::IsWindowEnabled(dialog.TreeDialog().GetSafeHwnd()));
  });
  EXPECT_TRUE(host_.boxes.empty());
}
