#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "Contract/SetupContract.h"
#include "Engine/InstallNotice.h"
#include "Frame/RunningClient.h"
#include "WizardFixture.h"
#include "plat/Folders.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "support/NextFileChooser.h"

using wizardtest::TestWizard;
using wizardtest::WaitFor;

namespace {

constexpr wchar_t kClientKey[] = L"Software\\Veltrane\\Orvanemgr";

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"FAKE_PACKAGE_STATES", "FAKE_PACKAGE_EXIT", "FAKE_PACKAGE_HANG", "FAKE_PACKAGE_WAIT"})
      ::unsetenv(name);
    skin_ = wizardtest::OpenInstallSkin();
    ASSERT_TRUE(skin_);
    // Per user, as root too (the system-wide folder rules have tests of their own).
    engine_ = std::make_unique<CInterface>(EngineSettings{wizardtest::MakeResources(resources_), parent_.Path(), false});
    plat::Registry::SetString(plat::HKEY_CURRENT_USER, kClientKey, L"AppPath", L"/apps/Orvanemgr/Orvanemgr");
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // A fresh engine for the next wizard (an engine runs one installation).
  void NewEngine(bool systemWide = false) {
    engine_.reset();
    engine_ = std::make_unique<CInterface>(EngineSettings{resources_.Path(), parent_.Path(), systemWide});
  }
  std::unique_ptr<TestWizard> Wizard(std::vector<std::wstring> args = {}) {
    return std::make_unique<TestWizard>(skin_.get(), *engine_, CommandLine(std::move(args)));
  }
  std::wstring Parent() const { return plat::FromUtf8(parent_.Path()); }
  std::string PackageArgs(const std::string& dir) { return support::ReadFile(dir + "/package-args"); }

  support::TempHome home_;
  support::TempDir resources_;
  support::TempDir parent_;
  std::unique_ptr<plat::skin::Skin> skin_;
  std::unique_ptr<CInterface> engine_;
};

}  // namespace

// The welcome page: the licence box gates both install buttons, the links open the
// folder page and the licence, "上一步" comes back, and the quit question stays on cancel
// and ends the wizard on OK. Screenshots of the welcome and folder pages.
TEST_F(WizardTest, WelcomePageByClicks) {
  auto wizard = Wizard();
  wizard->answers = {plat::ui::IDCANCEL, plat::ui::IDOK};
  const auto result = wizard->RunWith([&] {
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_INSTALL);
    EXPECT_TRUE(wizard->IsShown(L"InstallForm"));
    EXPECT_FALSE(wizard->IsShown(L"SetDirForm"));
    EXPECT_EQ(plat::ui::GetWindowText(wizard->GetSafeHwnd()), L"Tessaly管家 安装向导");
    EXPECT_FALSE(wizard->Widget()->windowIcon().isNull()) << "the wizard has no window icon";
    EXPECT_EQ(wizard->Text(L"VersionStatic"), L"正在安装“Tessaly管家V2.1.0.5版本”,请稍等……");
    EXPECT_EQ(wizard->Text(L"DirEditCtrl"), Parent() + L"/Orvanemgr");
    EXPECT_NE(wizard->Text(L"AgreementStatic").find(L"用户体验改进计划"), std::wstring::npos);
    wizard->Screenshot("install_welcome");

    wizard->Click(L"ReadedCheckBox_Software");
    EXPECT_FALSE(wizard->IsEnabled(L"QuickInstallBtn"));
    EXPECT_FALSE(wizard->IsEnabled(L"InstallBtn"));
    wizard->Screenshot("install_welcome_unticked");
    wizard->Click(L"ReadedCheckBox_Software");
    EXPECT_TRUE(wizard->IsEnabled(L"QuickInstallBtn"));
    EXPECT_TRUE(wizard->IsEnabled(L"InstallBtn"));

    wizard->Click(L"DetailStatic_Software");
    wizard->Click(L"SelfDefindStatic");
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_SETDIR);
    EXPECT_TRUE(wizard->IsShown(L"SetDirForm"));
    wizard->Screenshot("install_folder_page");
    wizard->Click(L"LastStepBtn");
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_INSTALL);

    wizard->Click(L"CloseBtn");
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_INSTALL) << "cancel keeps the wizard";
    wizard->Click(L"CloseBtn");
  });
  EXPECT_EQ(result, plat::ui::IDCANCEL);
  ASSERT_EQ(wizard->licences.size(), 1u);
  EXPECT_TRUE(wizard->licences[0].ends_with(L"/wqa/reg/serviceitem/"));
  ASSERT_EQ(wizard->boxes.size(), 2u);
  EXPECT_EQ(wizard->boxes[0].text, L"是否退出安装。");
  EXPECT_EQ(wizard->boxes[0].buttons, 0x180);
  EXPECT_EQ(wizard->boxes[0].icon, 0x10);
  EXPECT_TRUE(wizard->boxes[0].owned);
}

// "快速安装" installs into the preset folder (the "/PATH=" value in its own case), shows
// progress, then the finish page; its detail link and back button, and "立即体验" starts the
// client from "AppPath" and ends the wizard with OK.
TEST_F(WizardTest, QuickInstallToTheFinishPage) {
  ::setenv("FAKE_PACKAGE_STATES", "正在复制文件|37|100|2", 1);
  const std::string parent = parent_.File("Mixed Case");
  auto wizard = Wizard({L"/path=" + plat::FromUtf8(parent)});
  const auto result = wizard->RunWith([&] {
    EXPECT_EQ(wizard->Text(L"DirEditCtrl"), plat::FromUtf8(parent) + L"/Orvanemgr");
    wizard->SetFolderBox(L"/somewhere/else");
    wizard->Click(L"QuickInstallBtn");
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_INSTALLING);
    EXPECT_FALSE(wizard->IsShown(L"CloseBtn"));
    ASSERT_TRUE(WaitFor([&] { return wizard->Text(L"InstallProgressStatic") == L"已完成37%"; }));
    EXPECT_EQ(wizard->Text(L"InstallInfoStatic"), L"正在复制文件");
    wizard->Screenshot("install_progress");
    ASSERT_TRUE(WaitFor([&] { return wizard->CurrentPage() == COrvanemgrInstallDlg::PAGE_FINISH; }));
    EXPECT_TRUE(wizard->IsShown(L"CloseBtn"));
    wizard->Screenshot("install_finish");
    wizard->Click(L"DetailStatic_User");
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_DETAIL);
    wizard->Screenshot("install_detail");
    wizard->Click(L"ComeBackBtn");
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_FINISH);
    wizard->Click(L"ExperienceBtn");
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_TRUE(wizard->Succeeded());
  EXPECT_EQ(wizard->started, std::vector<std::string>{"/apps/Orvanemgr/Orvanemgr"});
  EXPECT_NE(PackageArgs(parent + "/Orvanemgr/").find("/DIR=" + parent + "/Orvanemgr/\n"), std::string::npos)
      << PackageArgs(parent + "/Orvanemgr/");
  EXPECT_TRUE(wizard->boxes.empty());
}

// "安装" on the folder page uses the edited folder, normalised; the picker's choice gets
// "/Orvanemgr" added once.
TEST_F(WizardTest, FolderPageInstallsIntoTheEditedFolder) {
  auto wizard = Wizard();
  wizard->picked = Parent() + L"/";
  wizard->RunWith([&] {
    wizard->Click(L"SelfDefindStatic");
    wizard->Click(L"ChangeDirBtn");
    EXPECT_EQ(wizard->Text(L"DirEditCtrl"), Parent() + L"/Orvanemgr");
    wizard->SetFolderBox(L" " + Parent() + L"/ my apps /Orvanemgr ");
    wizard->Click(L"InstallBtn");
    EXPECT_EQ(wizard->Text(L"DirEditCtrl"), Parent() + L"/my apps/Orvanemgr/");
    ASSERT_TRUE(WaitFor([&] { return wizard->CurrentPage() == COrvanemgrInstallDlg::PAGE_FINISH; }));
    wizard->Click(L"CloseBtn");
  });
  EXPECT_TRUE(std::filesystem::exists(parent_.File("my apps/Orvanemgr/Orvanemgr")));
  EXPECT_TRUE(wizard->started.empty()) << "leaving the finish page by its close button starts nothing";
}

// The folder page's chooser is Qt's, titled 请选择安装路径 (a window title, without a label's
// colon) and opened at the nearest folder of the box's text that exists; the folder accepted
// there goes into the box with "/Orvanemgr" added.
TEST_F(WizardTest, FolderChooserTitleAndChoice) {
  const std::string picked = parent_.File("应用 程序");
  ASSERT_EQ(plat::MakeDirs(picked), 0);
  support::NextFileChooser chooser(picked);
  auto wizard = Wizard();
  wizard->realPicker = true;
  wizard->RunWith([&] {
    wizard->Click(L"SelfDefindStatic");
    wizard->SetFolderBox(Parent() + L"/Orvanemgr");
    chooser.Arm();
    wizard->Click(L"ChangeDirBtn");
    EXPECT_EQ(wizard->Text(L"DirEditCtrl"), plat::FromUtf8(picked) + L"/Orvanemgr");
    wizard->answers = {plat::ui::IDOK};
    wizard->Click(L"CancelBtn");
  });
  EXPECT_EQ(chooser.Title().toStdString(), "请选择安装路径");
  EXPECT_EQ(chooser.Start().toStdString(), parent_.Path());
  EXPECT_EQ(wizard->boxes.size(), 1u) << "the quit question only: the chosen folder is usable";
}

// Unusable folders are refused with the folder message and the wizard stays: relative,
// the root, below a file, and the installer's own folder.
TEST_F(WizardTest, UnusableFoldersAreRefused) {
  support::WriteFile(parent_.File("afile"), "x");
  const std::wstring folders[] = {L"relative/dir", L"/", L"", Parent() + L"/afile/Orvanemgr",
                                  plat::FromUtf8(engine_->Settings().resourceDir) + L"/Orvanemgr"};
  auto wizard = Wizard();
  wizard->RunWith([&] {
    wizard->Click(L"SelfDefindStatic");
    for (const std::wstring& folder : folders) {
      wizard->boxes.clear();
      wizard->SetFolderBox(folder);
      wizard->Click(L"InstallBtn");
      EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_SETDIR) << plat::ToUtf8(folder);
      ASSERT_EQ(wizard->boxes.size(), 1u) << plat::ToUtf8(folder);
      EXPECT_TRUE(wizard->boxes[0].text.starts_with(L"目录无效，请重新选择。")) << plat::ToUtf8(folder);
      EXPECT_EQ(wizard->boxes[0].icon, 0x40);
      EXPECT_EQ(wizard->boxes[0].buttons, 1);
    }
    wizard->answers = {plat::ui::IDOK};
    wizard->Click(L"CancelBtn");
  });
  EXPECT_FALSE(std::filesystem::exists(parent_.File("afile/Orvanemgr")));
}

// Installing for every user, a folder others can change is refused with the folder
// message naming the folder at fault and the wizard stays; the picker says so at once.
// Hidden, the message goes to the setup's log and the process ends with 1010.
TEST_F(WizardTest, SystemWideRefusesFoldersOthersControl) {
  ::chmod(parent_.Path().c_str(), 0777);
  const std::wstring prefix = L"目录无效，请重新选择。以root身份为所有用户安装时，安装目录和它的每一级上级目录都必须属于root";
  NewEngine(true);
  auto wizard = Wizard();
  wizard->picked = Parent();
  bool stayed = false;
  wizard->RunWith([&] {
    wizard->Click(L"SelfDefindStatic");
    wizard->SetFolderBox(Parent() + L"/Orvanemgr");
    wizard->Click(L"InstallBtn");
    stayed = wizard->CurrentPage() == COrvanemgrInstallDlg::PAGE_SETDIR;
    if (!stayed) {  // it installs after all: let it end
      WaitFor([&] { return wizard->CurrentPage() == COrvanemgrInstallDlg::PAGE_FINISH; });
      wizard->Click(L"CloseBtn");
      return;
    }
    wizard->Click(L"ChangeDirBtn");
    wizard->answers = {plat::ui::IDOK};
    wizard->Click(L"CancelBtn");
  });
  EXPECT_TRUE(stayed);
  ASSERT_EQ(wizard->boxes.size(), 3u) << "the folder box, the picker's, the quit question";
  const std::wstring& text = wizard->boxes[0].text;
  EXPECT_TRUE(text.starts_with(prefix)) << plat::ToUtf8(text);
  EXPECT_NE(text.find(L"不是这样的目录。请选择/opt这样的目录，或以普通用户身份安装到自己的目录。"), std::wstring::npos);
  const std::size_t open = text.find(L"“"), close = text.find(L"”");
  ASSERT_LT(open, close);
  EXPECT_TRUE(Parent().starts_with(text.substr(open + 1, close - open - 1))) << "names the folder at fault";
  EXPECT_EQ(wizard->boxes[0].icon, 0x40);
  EXPECT_TRUE(wizard->boxes[1].text.starts_with(L"目录无效，请重新选择\r\n以root身份")) << plat::ToUtf8(wizard->boxes[1].text);
  EXPECT_FALSE(std::filesystem::exists(parent_.File("Orvanemgr")));

  NewEngine(true);
  wizard = Wizard({L"/SLIENT", L"/PATH=" + Parent()});
  wizard->RunWith([] {});
  EXPECT_EQ(wizard->exits, std::vector<int>{1010});
  EXPECT_TRUE(wizard->boxes.empty());
  const std::string log = engine_->LogFile();
  ASSERT_FALSE(log.empty()) << "the refusal starts the setup's log";
  EXPECT_NE(support::ReadFile(log).find(plat::ToUtf8(prefix)), std::string::npos) << support::ReadFile(log);
  EXPECT_FALSE(std::filesystem::exists(parent_.File("Orvanemgr")));
}

// Hidden: no window and no box; the client starts only with "/START"; an unusable folder
// ends the process with 1010.
TEST_F(WizardTest, HiddenInstallation) {
  for (bool start : {true, false}) {
    NewEngine();
    std::vector<std::wstring> args = {L"/SLIENT", L"/PATH=", L"  \"" + Parent() + L"\"  "};
    if (start) args.push_back(L"/start");
    auto wizard = Wizard(args);
    bool everShown = false;
    const auto result = wizard->RunWith([&] { everShown = plat::ui::IsWindowVisible(wizard->GetSafeHwnd()); });
    EXPECT_EQ(result, plat::ui::IDOK);
    EXPECT_FALSE(everShown);
    EXPECT_TRUE(wizard->boxes.empty());
    EXPECT_EQ(wizard->started.size(), start ? 1u : 0u);
    EXPECT_TRUE(std::filesystem::exists(parent_.File("Orvanemgr/Orvanemgr")));
  }
  NewEngine();
  auto wizard = Wizard({L"/SLIENT", L"/PATH=relative"});
  wizard->RunWith([] {});
  EXPECT_EQ(wizard->exits, std::vector<int>{1010});
}

// "/UPGRADESHELL": installing at once into the preset folder, then the finish page waits.
TEST_F(WizardTest, UpgradeStartWaitsOnTheFinishPage) {
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, L"SOFTWARE\\Veltrane\\Orvanemgr", L"SetupPath",
                            Parent() + L"/Recorded");
  auto wizard = Wizard({L"/UPGRADESHELL", L"/PATH=/ignored"});
  wizard->RunWith([&] {
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_INSTALLING);
    ASSERT_TRUE(WaitFor([&] { return wizard->CurrentPage() == COrvanemgrInstallDlg::PAGE_FINISH; }));
    EXPECT_TRUE(plat::IsWindow(wizard->GetSafeHwnd()));
    wizard->Click(L"ExperienceBtn");
  });
  EXPECT_TRUE(std::filesystem::exists(parent_.File("Recorded/Orvanemgr")));
  EXPECT_EQ(wizard->started.size(), 1u);
}

// As root without a user who invoked the installer, "立即体验" starts no client (it never
// runs as root) and says so in a box instead of ending silently.
TEST_F(WizardTest, RootWithoutInvokingUserIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the wizard then has nobody to start the client as";
  ::unsetenv("SUDO_UID");
  ::unsetenv("PKEXEC_UID");
  auto wizard = Wizard({L"/UPGRADESHELL"});
  wizard->realStart = true;
  const auto result = wizard->RunWith([&] {
    ASSERT_TRUE(WaitFor([&] { return wizard->CurrentPage() == COrvanemgrInstallDlg::PAGE_FINISH; }));
    wizard->Click(L"ExperienceBtn");
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  ASSERT_EQ(wizard->boxes.size(), 1u);
  EXPECT_EQ(wizard->boxes[0].text, L"Tessaly管家安装完成，但不能以root身份启动。请以普通用户身份启动Tessaly管家。");
  EXPECT_EQ(wizard->boxes[0].caption, L"Tessaly管家 安装向导");
  EXPECT_EQ(wizard->boxes[0].icon, 0x20);
  EXPECT_EQ(wizard->boxes[0].buttons, 1);
}

// A failed package: its text in the page and in an error box, then the wizard ends; hidden,
// without a box.
TEST_F(WizardTest, FailureEndsTheWizard) {
  ::setenv("FAKE_PACKAGE_EXIT", "5", 1);
  for (bool hidden : {false, true}) {
    NewEngine();
    auto wizard = Wizard(hidden ? std::vector<std::wstring>{L"/SLIENT"} : std::vector<std::wstring>{});
    const auto result = wizard->RunWith([&] {
      if (!hidden) wizard->Click(L"QuickInstallBtn");
    });
    EXPECT_EQ(result, plat::ui::IDCANCEL);
    EXPECT_FALSE(wizard->Succeeded());
    ASSERT_EQ(wizard->boxes.size(), hidden ? 0u : 1u);
    if (!hidden) {
      EXPECT_TRUE(wizard->boxes[0].text.starts_with(L"安装失败，具体信息请查看日志。\r\n日志文件:"));
      EXPECT_EQ(wizard->boxes[0].icon, 0x40);
      EXPECT_EQ(wizard->boxes[0].caption, L"Tessaly管家 安装向导");
    }
  }
}

// While installing, Esc warns and the installation goes on; Alt+F4 does nothing. A progress
// notice of 37 percent fills the text and the bar.
TEST_F(WizardTest, InstallingPageKeepsTheWizard) {
  const std::string release = parent_.File("release");
  ::setenv("FAKE_PACKAGE_WAIT", release.c_str(), 1);
  auto wizard = Wizard();
  wizard->RunWith([&] {
    wizard->Click(L"QuickInstallBtn");
    wizard->Key(Qt::Key_Escape);
    ASSERT_EQ(wizard->boxes.size(), 1u);
    EXPECT_EQ(wizard->boxes[0].text, L"正在安装过程，请勿退出安装程序。");
    EXPECT_EQ(wizard->boxes[0].icon, 0x20);
    wizard->Key(Qt::Key_F4, true);
    EXPECT_TRUE(plat::IsWindow(wizard->GetSafeHwnd()));
    InstallNotice notice;
    notice.kind = kNoticeProgress;
    notice.percent = 37;
    notice.text = L"进度";
    plat::SendMessage(wizard->GetSafeHwnd(), WM_INSTALL_NOTICE, reinterpret_cast<plat::WPARAM>(&notice), 0);
    EXPECT_EQ(wizard->Text(L"InstallProgressStatic"), L"已完成37%");
    EXPECT_EQ(wizard->CurrentPage(), COrvanemgrInstallDlg::PAGE_INSTALLING);
    support::WriteFile(release, "");
    ASSERT_TRUE(WaitFor([&] { return wizard->CurrentPage() == COrvanemgrInstallDlg::PAGE_FINISH; }));
    wizard->Click(L"CloseBtn");
  });
  EXPECT_TRUE(wizard->Succeeded());
}

// Another installation or removal running stops every mode with its message, shown
// without owner even when hidden.
TEST_F(WizardTest, AnotherSetupStopsTheInstallation) {
  plat::NamedEvent other;
  ASSERT_EQ(other.Create(kSetupRunningEvent, true, false), plat::ERROR_SUCCESS);
  for (bool hidden : {false, true}) {
    NewEngine();
    auto wizard = Wizard(hidden ? std::vector<std::wstring>{L"/SLIENT"} : std::vector<std::wstring>{});
    const auto result = wizard->RunWith([&] {
      if (!hidden) wizard->Click(L"QuickInstallBtn");
    });
    EXPECT_EQ(result, plat::ui::IDCANCEL);
    ASSERT_EQ(wizard->boxes.size(), 1u);
    EXPECT_EQ(wizard->boxes[0].text, L"Tessaly管家安装或卸载程序正在运行。");
    EXPECT_EQ(wizard->boxes[0].caption, L"Tessaly安装向导");
    EXPECT_FALSE(wizard->boxes[0].owned);
    EXPECT_FALSE(std::filesystem::exists(parent_.File("Orvanemgr/package-args")));
  }
}

// A running client is asked about first, even before a hidden installation: cancel ends
// the wizard; "继续安装" makes the client quit through its uninstall event.
TEST_F(WizardTest, RunningClientIsAskedToQuit) {
  plat::NamedMutex running;
  ASSERT_EQ(running.Create(kClientRunningMutex, true), plat::ERROR_SUCCESS);
  plat::NamedEvent quit;
  ASSERT_EQ(quit.Create(kUninstallEvent, false, false), plat::ERROR_SUCCESS);

  auto declined = Wizard({L"/SLIENT"});
  declined->answers = {plat::ui::IDCANCEL};
  EXPECT_EQ(declined->RunWith([] {}), plat::ui::IDCANCEL);
  ASSERT_EQ(declined->boxes.size(), 1u);
  EXPECT_EQ(declined->boxes[0].buttons, 0x1000);
  EXPECT_EQ(declined->boxes[0].icon, 0x20);
  EXPECT_EQ(quit.Wait(0), plat::WAIT_TIMEOUT);

  std::thread client([&] {
    if (quit.Wait(30000) == plat::WAIT_OBJECT_0) running.Close();
  });
  auto agreed = Wizard();
  agreed->RunWith([&] {
    EXPECT_EQ(agreed->CurrentPage(), COrvanemgrInstallDlg::PAGE_INSTALL);
    agreed->answers = {plat::ui::IDOK};
    agreed->Click(L"CloseBtn");
  });
  client.join();
  EXPECT_FALSE(IsClientRunning());
  EXPECT_EQ(agreed->boxes.size(), 2u);
}
