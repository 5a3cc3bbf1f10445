#include <gtest/gtest.h>

#include "HostFixture.h"
#include "PlugInContract/IModule.h"
#include "plat/Text.h"

using ::testing::ElementsAre;

namespace {

using LoaderTest = HostFixture;

// The file-manager module loads from the folder by absolute path, is created with type 0
// and no strings, and is initialised with a host that answers 1 to its query.
TEST_F(LoaderTest, DocModuleIsCreatedAndInitialised) {
  ASSERT_TRUE(host->InitDocModule());
  EXPECT_THAT(journal.Lines(), ElementsAre("Doc Create 0 [] []", "Doc Init"));
  ASSERT_EQ(modules.host, host.get());
  EXPECT_EQ(modules.host->Query(), 1);
  EXPECT_NE(host->Module(kSlotDoc), nullptr);
}

// Every failure of the file-manager load is a false result and an empty slot, never a crash:
// no library, a library without CreateObject... (share only, so the doc is missing there
// too), CreateObject returning 0, Init returning false.
TEST_F(LoaderTest, DocModuleFailuresLeaveTheSlotEmpty) {
  const struct {
    const char* folder;
    const char* refuseCreate;
    const char* refuseInit;
  } cases[] = {
      {"no_such_folder", "", ""},
      {"plugin_fakes_noexport", "", ""},
      {"plugin_fakes", "Doc", ""},
      {"plugin_fakes", "", "Doc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.refuseCreate + c.refuseInit);
    modules.refuseCreate = {c.refuseCreate};
    modules.refuseInit = {c.refuseInit};
    UseFolder(c.folder);
    EXPECT_FALSE(host->InitDocModule());
    EXPECT_EQ(host->Module(kSlotDoc), nullptr);
    EXPECT_FALSE(host->CreateDocumentDlg());
    EXPECT_EQ(host->CustomMessage(4931, 1, 2), 1);  // relays into empty slots are dropped
  }
}

// The file-manager view is created under the main window and shown; the module gets the
// floating window (2825) only when that window exists.
TEST_F(LoaderTest, DocumentViewIsShownAndGetsTheFloatingWindowWhenItExists) {
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating);
    UseFolder("plugin_fakes");
    journal.Clear();
    shell.live = floating ? std::set<plat::HWND>{kFloating} : std::set<plat::HWND>{};
    ASSERT_TRUE(host->CreateDocumentDlg());
    std::vector<std::string> expected = {"Doc Create 0 [] []", "Doc Init", "Doc GetModule 10", "shell ShowView 100"};
    if (floating) expected.push_back("Doc N 2825 0 20");
    EXPECT_EQ(journal.Lines(), expected);
    EXPECT_EQ(host->View(kSlotDoc), Hwnd(0x100));
  }
}

// The share module gets the module values the file manager answers to 1054, stored as the
// module values; its view is created under the main window but not shown.
TEST_F(LoaderTest, ShareModuleIsCreatedWithTheModuleValues) {
  ASSERT_TRUE(host->InitDocModule());
  journal.Clear();
  shell.live = {kFloating};
  ASSERT_TRUE(host->CreateShareDlg());
  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("Doc S 1054", 0), 0u);
  EXPECT_EQ(lines[1], "Share Create 1 [13800000000] [1001]");
  EXPECT_EQ(lines[2], "Share Init");
  EXPECT_EQ(lines[3], "Share GetModule 10");
  EXPECT_EQ(lines[4], "Doc N 2825 0 20");
  EXPECT_EQ(host->View(kSlotShare), Hwnd(0x101));
  EXPECT_EQ(shell.account, L"13800000000");
  EXPECT_EQ(shell.prefix, L"1001");
}

// The subscription module is made like the share module, in the fourth slot: the module
// values, Init, its view under the main window (not shown); once only; the host's relays and
// its stop reach it.
TEST_F(LoaderTest, RssModuleFillsTheFourthSlot) {
  ASSERT_TRUE(host->InitDocModule());
  journal.Clear();
  ASSERT_TRUE(host->CreateRssDlg());
  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Doc S 1054", 0), 0u);
  EXPECT_EQ(lines[1], "Rss Create 1 [13800000000] [1001]");
  EXPECT_EQ(lines[2], "Rss Init");
  EXPECT_EQ(lines[3], "Rss GetModule 10");
  EXPECT_EQ(host->View(kSlotFourth), Hwnd(0x102));
  EXPECT_NE(host->Module(kSlotFourth), nullptr);
  EXPECT_FALSE(host->CreateRssDlg());
  journal.Clear();
  EXPECT_EQ(host->CustomMessage(4959, 0, 0), 1);
  EXPECT_EQ(journal.With("Rss"), std::vector<std::string>{"Rss N 4959 0 0"});
  journal.Clear();
  host->StopModules();
  EXPECT_EQ(journal.With("Rss"), std::vector<std::string>{"Rss Stop"});
}

// A second CreateShareDlg does nothing and returns false.
TEST_F(LoaderTest, ShareModuleLoadsOnce) {
  ASSERT_TRUE(host->InitDocModule());
  ASSERT_TRUE(host->CreateShareDlg());
  journal.Clear();
  EXPECT_FALSE(host->CreateShareDlg());
  EXPECT_TRUE(journal.Lines().empty());
}

// The share module is not created when a module value is empty or no file manager
// answers; a missing library or export leaves the client running without it.
TEST_F(LoaderTest, ShareModuleIsSkippedWithoutBothValuesOrLibrary) {
  const struct {
    const char* folder;
    bool doc;
    const wchar_t* account;
    const wchar_t* prefix;
  } cases[] = {
      {"plugin_fakes", true, L"", L"1001"},
      {"plugin_fakes", true, L"13800000000", L""},
      {"plugin_fakes", false, L"13800000000", L"1001"},
      {"plugin_fakes_noexport", false, L"13800000000", L"1001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.doc ? " doc" : ""));
    UseFolder(c.folder);
    modules.account = c.account;
    modules.prefix = c.prefix;
    if (c.doc) {
      ASSERT_TRUE(host->InitDocModule());
    }
    journal.Clear();
    EXPECT_FALSE(host->CreateShareDlg());
    EXPECT_TRUE(journal.With("Share").empty());
    EXPECT_EQ(host->Module(kSlotShare), nullptr);
  }
}

// The backup module is created with the two values as texts, gets the file manager's
// catalogue string through 1063 after Init, and its view is created but never shown.
TEST_F(LoaderTest, BackupModuleGetsValuesAndCatalogue) {
  ASSERT_TRUE(host->InitDocModule());
  journal.Clear();
  ASSERT_TRUE(host->CreateBackupDlg());
  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("Doc S 1054", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Doc S 1063", 0), 0u);
  EXPECT_EQ(lines[2], "Backup Create 2 [13800000000] [1001]");
  EXPECT_EQ(lines[3], "Backup Init");
  EXPECT_EQ(lines[4], "Backup S 1063 [/cat/1001]");
  EXPECT_EQ(lines[5], "Backup GetModule 10");
  EXPECT_EQ(host->View(kSlotBackup), Hwnd(0x103));
  EXPECT_FALSE(host->CreateBackupDlg());
}

// The backup module needs only the first value; an empty account, or an Init that
// fails, leaves it out (no view, no 1063).
TEST_F(LoaderTest, BackupModuleNeedsTheAccountAndAGoodInit) {
  const struct {
    const wchar_t* account;
    const wchar_t* prefix;
    bool initOk;
    bool loaded;
  } cases[] = {
      {L"13800000000", L"", true, true},
      {L"", L"1001", true, false},
      {L"13800000000", L"1001", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.account) + "/" + plat::ToUtf8(c.prefix));
    UseFolder("plugin_fakes");
    modules.account = c.account;
    modules.prefix = c.prefix;
    modules.refuseInit = c.initOk ? std::set<std::string>{} : std::set<std::string>{"Backup"};
    ASSERT_TRUE(host->InitDocModule());
    journal.Clear();
    EXPECT_EQ(host->CreateBackupDlg(), c.loaded);
    EXPECT_EQ(host->Module(kSlotBackup) != nullptr, c.loaded);
    EXPECT_EQ(journal.With("Backup GetModule").size(), c.loaded ? 1u : 0u);
    EXPECT_EQ(journal.With("Backup S").size(), c.loaded ? 1u : 0u);
  }
}

// At exit the file-manager, share and backup modules are stopped (the backup module's engine
// threads must end); only the file-manager and share modules are asked whether they may
// quit. Without a share module the answer is no.
TEST_F(LoaderTest, ExitStopsEveryModuleAndAsksDocAndShare) {
  LoadAll();
  host->StopModules();
  EXPECT_TRUE(host->ModulesCanQuit());
  EXPECT_THAT(journal.Lines(), ElementsAre("Doc Stop", "Share Stop", "Backup Stop", "Doc CanQuit", "Share CanQuit"));

  UseFolder("plugin_fakes");
  ASSERT_TRUE(host->InitDocModule());
  EXPECT_FALSE(host->ModulesCanQuit());
}

}  // namespace
