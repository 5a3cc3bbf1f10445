#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Database/CUserDB.h"
#include "DownloadPath/CDownloadPathDlg.h"
#include "DownloadPath/CQtFolderBrowser.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "support/NextFileChooser.h"
#include "support/PermissionsApply.h"
#include "support/StagedSkin.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace {

const std::wstring kDefaultFolder = L"/media/big/Tessaly下载";

class FakeHost final : public IDownloadPathHost {
 public:
  Skin* skin = nullptr;
  IConfigT* config = nullptr;
  int trayCloses = 0;
  std::vector<std::wstring> notices;

  Skin* SkinObject() override { return skin; }
  void CloseTrayMenu() override { ++trayCloses; }
  IConfigT* ConfigStore() override { return config; }
  std::wstring DefaultDownloadFolder() override { return kDefaultFolder; }
  void Notice(plat::HWND, const std::wstring& text) override { notices.push_back(text); }
};

// Answers with a folder (or cancels when there is none) and records what it was asked.
class FakeBrowser final : public IFolderBrowser {
 public:
  std::optional<std::wstring> pick;
  int calls = 0;
  plat::HWND owner = nullptr;
  std::wstring title;
  std::wstring start;

  bool BrowseFolder(plat::HWND ownerWnd, const std::wstring& titleText, std::wstring& folder) override {
    ++calls;
    owner = ownerWnd;
    title = titleText;
    start = folder;
    if (!pick) return false;
    folder = *pick;
    return true;
  }
};

class DownloadPathDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
    NewStore("user.db");
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // A fresh user store in its own file, the host's from now on.
  void NewStore(const std::string& name) {
    store_ = std::make_unique<CUserDB>();
    ASSERT_TRUE(store_->OpenDB(dir_.File(name)));
    host_.config = &Config();
  }
  CConfigT& Config() { return static_cast<CConfigT&>(*store_); }
  // The stored value of a name; nullopt when there is no row.
  std::optional<std::wstring> Stored(const wchar_t* name) {
    tagConfigItem item{name, {}};
    if (!Config().Select(item)) return std::nullopt;
    return item.value;
  }
  void Store(const wchar_t* name, const std::wstring& value) { ASSERT_TRUE(Config().Insert({name, value})); }

  // A folder of that name in the test's folder, made.
  std::wstring Folder(const std::string& name) {
    std::filesystem::create_directories(dir_.File(name));
    return plat::FromUtf8(dir_.File(name));
  }
  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }
  IDUIControlBase* Select(const wchar_t* name) {
    CtrlBase* control = Control(name);
    control->ctrl->SelectElement(control->id);
    return control->ctrl;
  }
  std::wstring PathShown() { return Select(L"DownloadFilePathEdit")->GetEditText(); }
  bool Ticked() { return Select(L"TipsCheckBox")->GetCheck() != DUI_FALSE; }

  // A real mouse click in the middle of the named element of the open dialog.
  void ClickOn(CDownloadPathDlg& dialog, const wchar_t* name) {
    CtrlBase* control = Control(name);
    ASSERT_NE(control, nullptr);
    control->ctrl->SelectElement(control->id);
    const DuiRect r = control->ctrl->GetRect();
    const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* host = dialog.Widget();
    QWidget* target = host->childAt(point);
    if (target == nullptr) target = host;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
  }

  // DoModal with during() run from inside the modal loop.
  plat::ui::INT_PTR Run(CDownloadPathDlg& dialog, const std::function<void()>& during) {
    QTimer::singleShot(0, [during] { during(); });
    return dialog.DoModal();
  }

  support::TempDir dir_;
  std::unique_ptr<CUserDB> store_;
  std::unique_ptr<Skin> skin_;
  FakeHost host_;
  FakeBrowser browser_;
};

}  // namespace

// The first download of an account: the default folder shows with the box ticked and the
// caption set; OK stores "InitCache" = "1" and "Cache" = that folder and ends with IDOK.
// A screenshot goes to the screens folder.
TEST_F(DownloadPathDlgTest, FirstDownloadStoresTheDefaultFolder) {
  CDownloadPathDlg dialog(host_, browser_, nullptr);
  std::wstring caption, shown;
  bool ticked = false;
  const plat::ui::INT_PTR result = Run(dialog, [&] {
    caption = plat::ui::GetWindowText(dialog.GetSafeHwnd());
    shown = PathShown();
    ticked = Ticked();
    plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/download_path_dialog.png");
    ClickOn(dialog, L"OkBtn");
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(caption, L"Tessaly下载");
  EXPECT_EQ(shown, kDefaultFolder);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(dialog.DownloadPath(), kDefaultFolder);
  EXPECT_EQ(Stored(L"InitCache"), L"1");
  EXPECT_EQ(Stored(L"Cache"), kDefaultFolder);
  EXPECT_EQ(host_.trayCloses, 1);
}

// A stored folder is shown; with the box unticked OK updates "Cache" and leaves
// "InitCache" as it was (no row, or the stored one), so the dialog comes again next time.
TEST_F(DownloadPathDlgTest, UntickedBoxStoresOnlyTheFolder) {
  for (const std::optional<std::wstring>& initCache : {std::optional<std::wstring>{}, std::optional<std::wstring>{L"0"}}) {
    SCOPED_TRACE(initCache ? "InitCache stored" : "no InitCache");
    NewStore(initCache ? "a.db" : "b.db");
    Store(L"Cache", L"/home/u/下载");
    if (initCache) Store(L"InitCache", *initCache);
    const std::wstring films = Folder("films");
    browser_.pick = films;
    CDownloadPathDlg dialog(host_, browser_, nullptr);
    std::wstring shown;
    const plat::ui::INT_PTR result = Run(dialog, [&] {
      shown = PathShown();
      ClickOn(dialog, L"TipsCheckBox");
      ClickOn(dialog, L"ChangePathBtn");
      ClickOn(dialog, L"OkBtn");
    });
    EXPECT_EQ(result, plat::ui::IDOK);
    EXPECT_EQ(shown, L"/home/u/下载");
    EXPECT_EQ(browser_.start, L"/home/u/下载");
    EXPECT_EQ(Stored(L"Cache"), films);
    EXPECT_EQ(Stored(L"InitCache"), initCache);
  }
}

// A folder picked in the browser shows in the path field once its message came through;
// Cancel and the close button then end with IDCANCEL and store nothing.
TEST_F(DownloadPathDlgTest, PickedFolderThenCancelStoresNothing) {
  for (const wchar_t* button : {L"CancelBtn", L"CloseBtn"}) {
    SCOPED_TRACE(plat::ToUtf8(button));
    browser_ = FakeBrowser();
    const std::wstring picked = Folder("新建文件夹 100%_a");
    browser_.pick = picked;
    CDownloadPathDlg dialog(host_, browser_, nullptr);
    std::wstring shown;
    const plat::ui::INT_PTR result = Run(dialog, [&] {
      ClickOn(dialog, L"ChangePathBtn");
      support::PumpUntil([&] { return PathShown() == picked; }, 5000);
      shown = PathShown();
      ClickOn(dialog, button);
    });
    EXPECT_EQ(result, plat::ui::IDCANCEL);
    EXPECT_EQ(shown, picked);
    EXPECT_EQ(browser_.calls, 1);
    EXPECT_EQ(browser_.title, L"选择下载目录");
    EXPECT_NE(browser_.owner, nullptr);
    EXPECT_EQ(Stored(L"Cache"), std::nullopt);
    EXPECT_EQ(Stored(L"InitCache"), std::nullopt);
  }
}

// A picked folder this user may not write in is refused at once, saying so: the path field
// and what OK stores stay as they were.
TEST_F(DownloadPathDlgTest, ReadOnlyPickIsRefusedAtOnce) {
  const support::PermissionsApply permissions;
  if (!permissions.Holds()) GTEST_SKIP() << "permissions are passed over here";
  const std::wstring readOnly = Folder("只读 ro");
  ASSERT_EQ(::chmod(plat::ToUtf8(readOnly).c_str(), 0555), 0);
  browser_.pick = readOnly;
  CDownloadPathDlg dialog(host_, browser_, nullptr);
  std::wstring shown;
  const plat::ui::INT_PTR result = Run(dialog, [&] {
    ClickOn(dialog, L"ChangePathBtn");
    support::PumpPosted();
    shown = PathShown();
    ClickOn(dialog, L"OkBtn");
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(host_.notices, std::vector<std::wstring>{L"无权写入下载目录“" + readOnly + L"”，请选择其他目录"});
  EXPECT_EQ(shown, kDefaultFolder);
  EXPECT_EQ(Stored(L"Cache"), kDefaultFolder);
  ::chmod(plat::ToUtf8(readOnly).c_str(), 0755);
}

// A stored row with an empty folder counts as none: the default folder shows, and OK
// writes it over the empty value.
TEST_F(DownloadPathDlgTest, EmptyStoredFolderIsReplaced) {
  Store(L"Cache", L"");
  CDownloadPathDlg dialog(host_, browser_, nullptr);
  std::wstring shown;
  const plat::ui::INT_PTR result = Run(dialog, [&] {
    shown = PathShown();
    ClickOn(dialog, L"OkBtn");
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(shown, kDefaultFolder);
  EXPECT_EQ(Stored(L"Cache"), kDefaultFolder);
  EXPECT_EQ(Stored(L"InitCache"), L"1");
}

// Cancelling the browser changes nothing. The path field only shows the folder: a user who
// clicks into it and types or pastes changes nothing there (a field that took typing would
// let a folder be typed that OK then ignores), and OK stores the folder the dialog chose.
TEST_F(DownloadPathDlgTest, PathFieldTakesNoTypingAndCancelledBrowserLeavesTheChoice) {
  CDownloadPathDlg dialog(host_, browser_, nullptr);
  std::wstring shown;
  bool typed = false;
  const plat::ui::INT_PTR result = Run(dialog, [&] {
    ClickOn(dialog, L"ChangePathBtn");
    ClickOn(dialog, L"DownloadFilePathEdit");
    if (auto* field = dialog.Widget()->findChild<QLineEdit*>()) {
      typed = true;
      QTest::keyClick(field, Qt::Key_End);
      QTest::keyClick(field, Qt::Key_Backspace);
      QTest::keyClicks(field, "/typed/elsewhere");
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    shown = PathShown();
    ClickOn(dialog, L"OkBtn");
  });
  EXPECT_TRUE(typed) << "no path field to type into";
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(browser_.calls, 1);
  EXPECT_EQ(shown, kDefaultFolder);
  EXPECT_EQ(dialog.DownloadPath(), kDefaultFolder);
  EXPECT_EQ(Stored(L"Cache"), kDefaultFolder);
}

// Without a user store the default folder shows and OK still ends with IDOK, storing
// nothing; F1 is swallowed, and the dialog's OK command acts as the OK button.
TEST_F(DownloadPathDlgTest, NoStoreHelpAndOkCommand) {
  host_.config = nullptr;
  CDownloadPathDlg dialog(host_, browser_, nullptr);
  std::wstring shown;
  plat::LRESULT help = 0;
  const plat::ui::INT_PTR result = Run(dialog, [&] {
    shown = PathShown();
    help = plat::SendMessage(dialog.GetSafeHwnd(), 0x0053, 0, 0);
    plat::SendMessage(dialog.GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDOK, 0);
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(help, plat::TRUE);
  EXPECT_EQ(shown, kDefaultFolder);
  EXPECT_EQ(dialog.DownloadPath(), kDefaultFolder);
  EXPECT_EQ(host_.trayCloses, 0);

  host_.config = &Config();
  CDownloadPathDlg withStore(host_, browser_, nullptr);
  EXPECT_EQ(Run(withStore, [&] { plat::SendMessage(withStore.GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDOK, 0); }),
            plat::ui::IDOK);
  EXPECT_EQ(Stored(L"Cache"), kDefaultFolder);
  EXPECT_EQ(Stored(L"InitCache"), L"1");
}

// Without a skin, or with a skin lacking the form, the dialog does not open.
TEST_F(DownloadPathDlgTest, MissingFormRefusesTheDialog) {
  host_.skin = nullptr;
  CDownloadPathDlg noSkin(host_, browser_, nullptr);
  EXPECT_EQ(noSkin.DoModal(), -1);
  auto other = support::OpenStagedSkin("SampleSkin", "Sample.dui");
  ASSERT_TRUE(other);
  host_.skin = other.get();
  CDownloadPathDlg noForm(host_, browser_, nullptr);
  EXPECT_EQ(noForm.DoModal(), -1);
  EXPECT_EQ(noForm.GetSafeHwnd(), nullptr);
  EXPECT_EQ(Stored(L"Cache"), std::nullopt);
}

// A form with none of the named controls still opens, chooses the default folder and keeps
// it on OK; clicks on its other elements only close the tray menu.
TEST_F(DownloadPathDlgTest, FormWithoutTheControls) {
  support::TempDir folder;
  support::WriteFile(folder.File("Default.skn"), "<theme><font name=\"default\" face=\"宋体\" size=\"12\"/></theme>");
  support::WriteFile(folder.File("Doc.dui"), "<skin><form name=\"DownloadPathDUI\" file=\"Form.xml\"/></skin>");
  support::WriteFile(folder.File("Form.xml"), "<form width=\"300\" height=\"120\">"
                                              "<button name=\"OtherBtn\" rect=\"10,10,90,40\" text=\"x\"/></form>");
  std::string error;
  auto bare = Skin::Open(folder.File("Doc.dui"), folder.File("Default.skn"), &error);
  ASSERT_TRUE(bare) << error;
  host_.skin = bare.get();
  CDownloadPathDlg dialog(host_, browser_, nullptr);
  std::wstring caption = L"unset";
  const plat::ui::INT_PTR result = Run(dialog, [&] {
    caption = plat::ui::GetWindowText(dialog.GetSafeHwnd());
    CtrlBase* other = _GetCtrlBase(bare->GetResource(DUI_RES_CONTROL, L"OtherBtn"));
    plat::SendMessage(dialog.GetSafeHwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(other), 0);
    plat::SendMessage(dialog.GetSafeHwnd(), plat::WM_COMMAND, plat::ui::IDOK, 0);
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(caption, L"Tessaly下载");
  EXPECT_EQ(host_.trayCloses, 1);
  EXPECT_EQ(browser_.calls, 0);
  EXPECT_EQ(Stored(L"Cache"), kDefaultFolder);
  EXPECT_EQ(Stored(L"InitCache"), std::nullopt);
}

// Qt's folder chooser answers the folder the user accepted, starting where it was told, and
// nothing when the user cancels.
TEST(QtFolderBrowserTest, AcceptedFolderOrNothing) {
  support::TempDir dir;
  const std::string start = dir.File("start");
  const std::string picked = dir.File("下载目录");
  ASSERT_EQ(plat::MakeDirs(start), 0);
  ASSERT_EQ(plat::MakeDirs(picked), 0);
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    support::NextFileChooser chooser(accept ? picked : std::string());
    chooser.Arm();
    CQtFolderBrowser browser;
    std::wstring folder = plat::FromUtf8(start);
    EXPECT_EQ(browser.BrowseFolder(nullptr, L"选择下载目录", folder), accept);
    EXPECT_EQ(folder, plat::FromUtf8(accept ? picked : start));
    EXPECT_EQ(chooser.Title(), QString("选择下载目录"));
    EXPECT_EQ(chooser.Start(), QString::fromStdString(start));
  }
}

// The first download's preset folder is not made yet: the chooser opens at the nearest
// folder above it that exists, where "选择" can be pressed at once and picks that folder.
TEST(QtFolderBrowserTest, FolderNotMadeYetOpensAtItsParent) {
  support::TempDir dir;
  const std::string parent = dir.File("文档");
  ASSERT_EQ(plat::MakeDirs(parent), 0);
  bool choosable = false;
  QString shownStart;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (chooser == nullptr) return;
    poll.stop();
    shownStart = chooser->directory().absolutePath();
    auto* buttons = chooser->findChild<QDialogButtonBox*>();
    QPushButton* accept = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (accept == nullptr && buttons != nullptr) accept = buttons->button(QDialogButtonBox::Save);
    choosable = accept != nullptr && accept->isEnabled();
    if (choosable) {
      accept->click();
    } else {
      chooser->reject();
    }
  });
  poll.start();
  CQtFolderBrowser browser;
  std::wstring folder = plat::FromUtf8(dir.File("文档/新 建/Tessaly下载"));
  EXPECT_TRUE(browser.BrowseFolder(nullptr, L"选择下载目录", folder));
  EXPECT_TRUE(choosable) << "选择 is greyed";
  EXPECT_EQ(shownStart, QString::fromStdString(parent));
  EXPECT_EQ(folder, plat::FromUtf8(parent));
}
