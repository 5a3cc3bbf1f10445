// The setup as a user runs it: build/bin/OrvanemgrSetup installs the client hidden or through
// its wizard into a folder of the user's, writes its desktop entry, and the installed client
// (not the program folder's) starts and signs in; a second setup replaces a running client;
// the client's upgrade downloads a setup with a raised version and ends up running it; the
// wizard run as root refuses a folder another user owns; in a home reached through a link,
// and with data and configuration folders behind a link of the user's outside the home, the
// uninstall removes everything the setup wrote around the client.
//
// The installer never starts the client as root, so under root (CI) every program of the
// journey's user runs as the user nobody, in a home that belongs to it.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Frame/SystemWideFolder.h"
#include "Journey.h"
#include "Processes.h"
#include "ScreenPicture.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "plat/Process.h"
#include "support/HomeIntegration.h"
#include "support/ProgramRun.h"

namespace journey {
namespace {

using namespace std::chrono_literals;

constexpr char kWizardTitle[] = "^Tessaly管家 安装向导$";
constexpr uid_t kNobody = 65534;
constexpr char kRaisedVersion[] = "9.9.9.9";
// The installer skin's buttons and progress bar, and the bar's empty part.
constexpr Rgb kSkinPurple{0x6C, 0x00, 0xB6};
constexpr Rgb kBarGrey{0xE6, 0xE6, 0xE6};
// The installer's message box as its form draws it, and the wizard's width.
constexpr int kBoxHeight = 170;
constexpr int kWizardWidth = 560;

std::string SetupProgram() { return plat::JoinPath(plat::ProgramDir(), "OrvanemgrSetup"); }

void ChownTree(const std::string& path, uid_t uid, gid_t gid) {
  std::error_code error;
  ::lchown(path.c_str(), uid, gid);
  for (auto it = std::filesystem::recursive_directory_iterator(path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    ::lchown(it->path().c_str(), uid, gid);
  }
}

// True once the process is gone or a zombie nobody reaped yet (a client started detached
// has no parent of ours).
bool Ended(pid_t pid) {
  const std::string stat = support::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0;
}

class SetupJourney : public Journey {
 protected:
  SetupJourney() { rememberDemo_ = true; }

  void SetUp() override {
    Journey::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ::mkdir((Home() + "/user").c_str(), 0700);
    // The client of the journey's user trusts the emulator through a copy of its CA that
    // the user can read.
    std::filesystem::copy_file(Service().CaCert(), Home() + "/ca.pem");
    plat::IniSetString(plat::FromUtf8(Home() + "/config/sdkconfig.ini"), L"SDK", L"CAFile",
                       plat::FromUtf8(Home() + "/ca.pem"));
    ::mkdir(Apps().c_str(), 0755);
    std::filesystem::copy_file(SetupProgram(), Downloaded());
    ::chmod(Downloaded().c_str(), 0755);
    if (::geteuid() == 0) {
      ChownTree(Home(), kNobody, kNobody);
      ChownTree(work_.Path(), kNobody, kNobody);
      ::chmod(work_.Path().c_str(), 0755);
    }
  }
  void TearDown() override {
    if (HasFailure()) {
      std::cerr << "setup output:\n" << support::ReadFile(work_.File("setup.log")) << '\n';
      std::cerr << support::RunProgram({"find", Home() + "/user", Home() + "/documents"}).output << '\n';
      if (HasClient()) {
        std::cerr << "processes of the home:\n";
        for (pid_t pid : Client().ProcessesOfHome())
          std::cerr << pid << ' ' << support::ReadFile("/proc/" + std::to_string(pid) + "/comm");
        std::cerr << "client's log, last lines:\n" << Client().LogTail("MgrUI.log", 60) << '\n';
      }
    }
    if (HasClient()) Client().StopAllOfHome();
    Journey::TearDown();
  }

  // Where the user keeps programs (the /PATH= of the tests) and the downloaded setup.
  std::string Apps() const { return work_.File("apps"); }
  std::string Downloaded() const { return work_.File("OrvanemgrSetup"); }
  std::string Installed() const { return installed_.empty() ? Apps() + "/Orvanemgr/Orvanemgr" : installed_; }

  // A program of the user's session; as nobody when the journey runs as root. With a home
  // set, in that home with the default folders below it (no XDG_DATA_HOME, XDG_CONFIG_HOME);
  // with folders set, with those variables.
  pid_t StartAsUser(std::vector<std::string> argv) {
    if (!home_.empty()) argv.insert(argv.begin(), {"env", "-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME", "HOME=" + home_});
    if (!folders_.empty()) {
      argv.insert(argv.begin(), folders_.begin(), folders_.end());
      argv.insert(argv.begin(), "env");
    }
    if (::geteuid() == 0)
      argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    return Client().StartInSession(argv, work_.File("setup.log"));
  }
  // Runs a program of the user's session to its end; its exit code, -1 when it did not end
  // within the bound.
  int RunAsUser(const std::vector<std::string>& argv) {
    const pid_t pid = StartAsUser(argv);
    int code = -1;
    if (pid <= 0 || plat::WaitProcess(pid, 300000, &code) != plat::WAIT_OBJECT_0) return -1;
    return code;
  }
  // Runs the downloaded setup with these arguments to its end, as RunAsUser.
  int RunSetup(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {Downloaded()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunAsUser(argv);
  }
  // Runs the uninstall program of the installation in folder, as the uninstall entry runs
  // it: it ends with 0 saying nothing was left, the installed client quits; a screenshot of
  // the step then.
  void Uninstall(const std::string& folder, const std::string& step) {
    const int code = RunAsUser({folder + "/orvanemgr-uninstall"});
    const std::string output = support::ReadFile(work_.File("setup.log"));
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("not removed"), std::string::npos) << output;
    EXPECT_TRUE(WaitUntil([&] { return InstalledClients().empty(); })) << "the client did not quit";
    Shot(step);
  }
  // The processes of this home that run the installed client.
  std::vector<pid_t> InstalledClients() {
    std::vector<pid_t> found;
    for (pid_t pid : Client().ProcessesOfHome()) {
      std::error_code error;
      const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
      if (!error && exe == Installed()) found.push_back(pid);
    }
    return found;
  }
  // A desktop entry in the user's data folder that starts the installed client.
  bool DesktopEntryWritten() const {
    std::error_code error;
    const std::string folder = Home() + "/user/.local/share/applications";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() != ".desktop") continue;
      std::istringstream lines(support::ReadFile(entry.path()));
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("Exec=", 0) == 0 && line.find(Installed()) != std::string::npos) return true;
    }
    return false;
  }
  // The installed client's log-in window, signed in with the remembered demo account.
  std::optional<WindowBox> SignInInstalled() {
    const std::optional<WindowBox> login = WaitForLogInWindow();
    if (!login) return std::nullopt;
    EXPECT_FALSE(InstalledClients().empty());
    return SignIn(*login, "", Service().DemoPassword());
  }
  void ClickWizard(const WindowBox& wizard, const std::string& element) {
    const auto rect = FormElement("InstallSkin", "MainDui", element);
    ClickElement(rect ? std::optional<Rect>(rect->Offset(wizard.x, wizard.y)) : std::nullopt);
  }
  // Screenshots the wizard as step until its page shows the element: a button filled with
  // the skin's purple, or the installing page's progress bar (purple and grey only, within
  // 120 s). False when the page never showed.
  bool ShotOfPage(const WindowBox& wizard, const std::string& element, const std::string& step) {
    const auto rect = FormElement("InstallSkin", "MainDui", element);
    if (!rect) return false;
    const Rect area = rect->Offset(wizard.x, wizard.y);
    const bool bar = element == "InstallProgressBar";
    const ColourTest purple = Near(kSkinPurple);
    const ColourTest drawn = bar ? ColourTest([&](const Rgb& c) { return purple(c) || Near(kBarGrey)(c); }) : purple;
    return WaitUntil(
        [&] {
          const std::string path = Shot(step);
          return !path.empty() && ScreenPicture(path).Share(area, drawn) > (bar ? 0.95 : 0.6);
        },
        120s);
  }
  // The installer's message box once one is up over the wizard (under the same title,
  // narrower).
  std::optional<WindowBox> WaitForInstallerBox() {
    return Screen().WaitForWindow(kWizardTitle, [](const WindowBox& w) { return w.width < kWizardWidth; }, 120s);
  }
  // Clicks the box's "确定": where cancel stands when it is alone, moved down with the foot
  // of a box that grew for a long text (the box as it stands now: it grows and centres
  // itself again once shown).
  void ClickBoxOk(const WindowBox& shown, bool alone) {
    WindowBox box = shown;
    for (const WindowBox& now : Screen().Windows(kWizardTitle))
      if (now.id == shown.id) box = now;
    const auto ok = FormElement("InstallSkin", "UIMessageBoxDUI", alone ? "CancelBtn" : "OkBtn");
    ClickElement(ok ? std::optional<Rect>(ok->Offset(box.x, box.y + box.height - kBoxHeight)) : std::nullopt);
  }
  // Clicks the finish page's start button until the wizard is gone.
  bool FinishWizard(const WindowBox& wizard) {
    return WaitUntil(
        [&] {
          if (Screen().Windows(kWizardTitle).empty()) return true;
          ClickWizard(wizard, "ExperienceBtn");
          return false;
        },
        300s);
  }

  support::TempDir work_;
  std::string home_;       // the user's HOME when not the session's
  std::string installed_;  // the installed client, resolved, when not in Apps()
  std::vector<std::string> folders_;  // "XDG_DATA_HOME=...", "XDG_CONFIG_HOME=..." when not the session's
};

// A hidden setup with /START installs into /PATH=<folder>/Orvanemgr, writes the desktop
// entry into the user's folders, and starts the installed client, which signs in.
TEST_F(SetupJourney, HiddenSetupInstallsAndStartsTheClient) {
  ASSERT_EQ(RunSetup({"/SLIENT", "/START", "/PATH=" + Apps()}), 0);
  EXPECT_TRUE(std::filesystem::exists(Installed()));
  EXPECT_TRUE(std::filesystem::exists(Apps() + "/Orvanemgr/UISkin"));
  EXPECT_TRUE(DesktopEntryWritten());
  const auto main = SignInInstalled();
  ASSERT_TRUE(main.has_value());
  Shot("signed-in");
}

// The wizard driven with the mouse through its pages: the welcome page, the folder page with
// the folder of /PATH=, whose chooser (titled 请选择安装路径, opened at that folder) takes
// it again with Enter, its install button, then the finish page's start button; the
// installed client starts and signs in.
TEST_F(SetupJourney, WizardInstallsAndStartsTheClient) {
  const pid_t setup = StartAsUser({Downloaded(), "/PATH=" + Apps()});
  ASSERT_GT(setup, 0);
  const auto wizard = Screen().WaitForWindow(kWizardTitle, {}, 120s);
  ASSERT_TRUE(wizard.has_value());
  ASSERT_TRUE(ShotOfPage(*wizard, "QuickInstallBtn", "welcome"));
  ClickWizard(*wizard, "SelfDefindStatic");
  ASSERT_TRUE(ShotOfPage(*wizard, "InstallBtn", "folder-page"));
  ClickWizard(*wizard, "ChangeDirBtn");
  ASSERT_TRUE(Screen().WaitForWindow("^请选择安装路径$", {}, 120s)) << "no folder chooser titled 请选择安装路径";
  Shot("folder-chooser");
  Screen().Key({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows("^请选择安装路径$").empty(); }, 60s))
      << "the chooser did not take the folder";
  ASSERT_TRUE(ShotOfPage(*wizard, "InstallBtn", "folder-chosen"));
  ClickWizard(*wizard, "InstallBtn");
  ASSERT_TRUE(ShotOfPage(*wizard, "InstallProgressBar", "installing"));
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(Installed()); }, 300s));
  ASSERT_TRUE(ShotOfPage(*wizard, "ExperienceBtn", "finish-page"));
  ASSERT_TRUE(FinishWizard(*wizard));
  int code = -1;
  ASSERT_EQ(plat::WaitProcess(setup, 60000, &code), plat::WAIT_OBJECT_0);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(DesktopEntryWritten());
  ASSERT_TRUE(SignInInstalled().has_value());
}

// Run as root, the wizard installs for every user of the machine: the folder page's
// folder lies in a folder another user owns, so its install button brings the folder box
// naming that folder, and the wizard stays on its page; nothing is installed. The user
// leaves through the quit question.
TEST_F(SetupJourney, RootWizardRefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "the wizard installs for every user only as root, and this runs as a user";
  // A folder of root's alone to hold the other user's: the build folder's, not /tmp.
  const std::string safe =
      std::filesystem::path(plat::ProgramDir()).parent_path() / ("journey-root-" + std::to_string(::getpid()));
  std::error_code error;
  std::filesystem::remove_all(safe, error);
  ASSERT_EQ(::mkdir(safe.c_str(), 0755), 0);
  struct Cleanup {
    std::string path;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } cleanup{safe};
  ::chmod(safe.c_str(), 0755);
  if (!FolderOthersControl(safe).empty())
    GTEST_SKIP() << FolderOthersControl(safe) << " is not root's alone: no folder here can take a system-wide install";
  const std::string theirs = safe + "/nobody's apps";
  ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
  ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
  support::TempDir rootHome;  // root's own folders, as sudo gives root its own

  const pid_t setup = Client().StartInSession({"env", "ORVANEMGR_HOME=" + rootHome.Path(), "SUDO_UID=65534",
                                               "SUDO_GID=65534", SetupProgram(), "/PATH=" + theirs},
                                              work_.File("setup.log"));
  ASSERT_GT(setup, 0);
  const auto wizard = Screen().WaitForWindow(kWizardTitle, {}, 120s);
  ASSERT_TRUE(wizard.has_value());
  ASSERT_TRUE(ShotOfPage(*wizard, "QuickInstallBtn", "root-welcome"));
  ClickWizard(*wizard, "SelfDefindStatic");
  ASSERT_TRUE(ShotOfPage(*wizard, "InstallBtn", "root-folder-page"));
  ClickWizard(*wizard, "InstallBtn");
  const auto box = WaitForInstallerBox();
  ASSERT_TRUE(box.has_value());
  Shot("root-folder-refused");
  ClickBoxOk(*box, true);
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows(kWizardTitle).size() == 1; }));
  ASSERT_TRUE(ShotOfPage(*wizard, "InstallBtn", "root-folder-page-stays"));
  EXPECT_FALSE(std::filesystem::exists(theirs + "/Orvanemgr"));

  ClickWizard(*wizard, "CancelBtn");
  const auto quit = WaitForInstallerBox();
  ASSERT_TRUE(quit.has_value());
  Shot("root-quit-question");
  ClickBoxOk(*quit, false);
  EXPECT_EQ(plat::WaitProcess(setup, 60000, nullptr), plat::WAIT_OBJECT_0);
  EXPECT_TRUE(std::filesystem::is_empty(theirs));
}

// In a home reached through a link (HOME=<work>/hlink/home-real with hlink -> data, as
// where /home links to var/home), a hidden setup with /START installs into $HOME/Apps and
// writes, in the default folders of the home, the client's desktop entries and icon, the web
// hand-over's entry, the three browsers' manifests and its handler in mimeapps.list; the
// client signs in. The uninstall program, run as the uninstall entry runs it, makes the
// client quit and removes all of them, the folders it made and the install folder, and
// ends with 0 saying nothing was left.
TEST_F(SetupJourney, LinkedHomeUninstallLeavesNothing) {
  const std::string real = work_.File("data/home-real");
  std::filesystem::create_directories(real + "/.config");
  ASSERT_EQ(::symlink("data", work_.File("hlink").c_str()), 0);
  if (::geteuid() == 0) ChownTree(work_.File("data"), kNobody, kNobody);
  home_ = work_.File("hlink/home-real");
  installed_ = real + "/Apps/Orvanemgr/Orvanemgr";
  ASSERT_EQ(RunSetup({"/SLIENT", "/START", "/PATH=" + home_ + "/Apps"}), 0);
  ASSERT_EQ(support::HomeIntegrationMissing(real), std::vector<std::string>{});
  ASSERT_TRUE(SignInInstalled().has_value());
  Shot("linked-home-signed-in");

  Uninstall(real + "/Apps/Orvanemgr", "linked-home-uninstalled");
  EXPECT_EQ(support::HomeIntegrationLeft(real), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(real + "/Apps"));
}

// Data and configuration folders outside the home behind a link of the user's own
// (XDG_DATA_HOME=<work>/<link>/share and XDG_CONFIG_HOME=<work>/<link>/config with <link> ->
// <data>, names with CJK, a blank, "%" and "_", in a folder only the user can write): a
// hidden setup with /START installs into <work>/<link>/apps and writes there the client's
// desktop entries and icon, the web hand-over's entry, two browsers' manifests and its
// handler in mimeapps.list; the client signs in. The web hand-over's own uninstall takes its
// entry, manifests and handler line away and keeps the file's other lines; then the
// uninstall program makes the client quit, removes the rest, the folders it made and the
// install folder, and ends with 0 saying nothing was left.
TEST_F(SetupJourney, LinkedDataFoldersUninstallLeavesNothing) {
  const std::string data = work_.File("数据 %_data");
  const std::string linked = work_.File("链接 %_linked");
  std::filesystem::create_directories(data + "/config");
  support::WriteFile(data + "/config/mimeapps.list", "[Default Applications]\ntext/plain=vi.desktop\n");
  ASSERT_EQ(::symlink("数据 %_data", linked.c_str()), 0);
  if (::geteuid() == 0) ChownTree(work_.Path(), kNobody, kNobody);
  folders_ = {"XDG_DATA_HOME=" + linked + "/share", "XDG_CONFIG_HOME=" + linked + "/config"};
  installed_ = data + "/apps/Orvanemgr/Orvanemgr";
  ASSERT_EQ(RunSetup({"/SLIENT", "/START", "/PATH=" + linked + "/apps"}), 0);
  const support::IntegrationLayout& layout = support::DataFoldersLayout();
  ASSERT_EQ(support::IntegrationMissing(data, layout), std::vector<std::string>{});
  const std::string mimeApps = data + layout.mimeApps;
  ASSERT_TRUE(SignInInstalled().has_value());
  Shot("linked-data-signed-in");

  EXPECT_EQ(RunAsUser({data + "/apps/Orvanemgr/orvanemgr-webplug", "uninstall"}), 0)
      << support::ReadFile(work_.File("setup.log"));
  EXPECT_EQ(support::PathsThere(data, layout.webPlugFiles), std::vector<std::string>{});
  EXPECT_EQ(support::ReadFile(mimeApps), "[Default Applications]\ntext/plain=vi.desktop\n");
  EXPECT_EQ(support::PathsThere(data, layout.clientFiles, false), std::vector<std::string>{});

  Uninstall(data + "/apps/Orvanemgr", "linked-data-uninstalled");
  EXPECT_EQ(support::IntegrationLeft(data, layout), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(data + "/apps"));
}

// A second setup while the installed client runs: the user agrees to close it, the client
// quits, the setup installs over it and starts it again.
TEST_F(SetupJourney, SecondSetupReplacesTheRunningClient) {
  ASSERT_EQ(RunSetup({"/SLIENT", "/START", "/PATH=" + Apps()}), 0);
  ASSERT_TRUE(SignInInstalled().has_value());
  const std::vector<pid_t> first = InstalledClients();
  ASSERT_FALSE(first.empty());

  const pid_t setup = StartAsUser({Downloaded(), "/SLIENT", "/START", "/PATH=" + Apps()});
  ASSERT_GT(setup, 0);
  // The running client is asked about even in hidden mode, in a box under the wizard's title.
  const auto box = Screen().WaitForWindow(kWizardTitle, [](const WindowBox& w) { return w.width < 600; }, 120s);
  ASSERT_TRUE(box.has_value());
  Shot("running-client-question");
  const auto ok = FormElement("InstallSkin", "UIMessageBoxDUI", "OkBtn");
  ClickElement(ok ? std::optional<Rect>(ok->Offset(box->x, box->y)) : std::nullopt);
  int code = -1;
  ASSERT_EQ(plat::WaitProcess(setup, 300000, &code), plat::WAIT_OBJECT_0);
  EXPECT_EQ(code, 0);
  for (pid_t pid : first) EXPECT_TRUE(WaitUntil([&] { return Ended(pid); }));
  ASSERT_TRUE(WaitUntil([&] { return !InstalledClients().empty(); }));
  EXPECT_NE(InstalledClients(), first);
  ASSERT_TRUE(WaitForLogInWindow().has_value());
}

// The upgrade: the service offers a newer version whose package is this build's setup with
// a raised version; the version dialog's upgrade downloads it, checks its MD5 and starts it
// with /UPGRADESHELL, the client quits, the installer installs over it and, from its
// finish page, starts the new client, which asks the service as the new version. It makes
// a setup of its own first: a suite apart, so that under load the installs before it do
// not use up its time.
class SetupUpgradeJourney : public SetupJourney {};

TEST_F(SetupUpgradeJourney, UpgradeInstallsTheOfferedVersion) {
  const std::string raised = work_.File("raised/OrvanemgrSetup");
  const support::ProgramRun made = support::RunProgram(
      {ORVANE_CMAKE_COMMAND, "-C", ORVANE_SETUP_INPUTS, std::string("-DSETUP_VERSION=") + kRaisedVersion,
       "-DSETUP_DIR=" + work_.File("raised"), "-DOUT=" + raised, "-P", ORVANE_SETUP_SCRIPT});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::string bytes = support::ReadFile(raised);
  const std::string md5 = Service().Hook("upgrade-package", "name=OrvanemgrSetup-9", bytes);
  ASSERT_EQ(md5.size(), 32u) << md5;
  Service().Hook("aas-version", "return=0",
                 "<clientVersion><name>Orvanemgr</name><version>" + std::string(kRaisedVersion) +
                     "</version><description>new</description><url>" + Service().HttpsBase() +
                     "/upgrade/package/OrvanemgrSetup-9</url><forceupdate>0</forceupdate><md5>" + md5 +
                     "</md5><size>" + std::to_string(bytes.size()) + "</size><updateMode>0</updateMode></clientVersion>");

  ASSERT_EQ(RunSetup({"/SLIENT", "/START", "/PATH=" + Apps()}), 0);
  const auto main = SignInInstalled();
  ASSERT_TRUE(main.has_value());
  const std::vector<pid_t> old = InstalledClients();
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kUpgrade));
  const auto versions = Screen().WaitForWindow("^检查更新$");
  ASSERT_TRUE(versions.has_value());
  Shot("newer-version");
  const auto ok = FormElement("UISkin", "SoftVersionDUI", "OkBtn");
  ClickElement(ok ? std::optional<Rect>(ok->Offset(versions->x, versions->y)) : std::nullopt);

  const auto wizard = Screen().WaitForWindow(kWizardTitle, {}, 300s);
  ASSERT_TRUE(wizard.has_value());
  // The progress page first: it can pass while the old client's end is awaited.
  ASSERT_TRUE(ShotOfPage(*wizard, "InstallProgressBar", "upgrade-installing"));
  for (pid_t pid : old) EXPECT_TRUE(WaitUntil([&] { return Ended(pid); }));
  ASSERT_TRUE(FinishWizard(*wizard));
  ASSERT_TRUE(WaitForLogInWindow().has_value());
  Shot("upgraded");
  EXPECT_NE(support::ReadFile(Apps() + "/Orvanemgr/sdkconfig.ini").find(std::string("Version=") + kRaisedVersion),
            std::string::npos);
  EXPECT_TRUE(WaitUntil([&] {
    for (const auto& entry : Service().Journal())
      if (entry.path == "/fernix/checkVersion.do" &&
          (entry.body + entry.query).find(kRaisedVersion) != std::string::npos) {
        return true;
      }
    return false;
  }));
}

}  // namespace
}  // namespace journey
