#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Contract/SetupContract.h"
#include "Pack/SetupPack.h"
#include "Package/PackageArgs.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/NamedEvent.h"
#include "plat/Process.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

using namespace setupcontract;

// The switches as the install engine passes them, names in any case, values with or
// without quotes; what is refused.
TEST(PackageArgsTest, Switches) {
  PackageArgs args;
  std::string problem;
  ASSERT_TRUE(ParsePackageArgs({"/NORESTART", "/verysilent", "/DIR=/opt/a b/Orvanemgr", "/Log=\"/tmp/x.log\""}, &args,
                               &problem));
  EXPECT_EQ(args.dir, "/opt/a b/Orvanemgr");
  EXPECT_EQ(args.log, "/tmp/x.log");
  EXPECT_TRUE(args.verySilent);
  EXPECT_TRUE(args.noRestart);
  ASSERT_TRUE(ParsePackageArgs({"/dir=\"/opt/x\""}, &args, &problem));
  EXPECT_EQ(args.dir, "/opt/x");
  EXPECT_FALSE(args.verySilent);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {}, {"/DIR="}, {"/DIR=relative/x"}, {"/DIR=/x", "/LOG=x.log"}, {"/DIR=/x", "/SILENT"}, {"/DIR=/x", "extra"}}) {
    EXPECT_FALSE(ParsePackageArgs(bad, &args, &problem)) << (bad.empty() ? "" : bad.back());
  }
}

// The install engine's side of the hand-shake, as the installer runs it: after each package
// event the state is read whole and the face event set.
class FakeEngine {
 public:
  struct State {
    std::wstring msg;
    long long pos = 0;
    long long max = 0;
    int kind = -1;
  };
  FakeEngine() {
    face_.Create(kFaceEvent, false, true);
    package_.Create(kPackageEvent, false, false);
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeEngine() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::vector<State> States() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return states_;
  }

 private:
  void Run() {
    const std::wstring file = plat::FromUtf8(StateFilePath());
    while (!stop_) {
      if (package_.Wait(50) != plat::WAIT_OBJECT_0) continue;
      State state;
      state.msg = plat::IniGetString(file, kStateSection, kMsgKey);
      state.pos = std::stoll(plat::IniGetString(file, kStateSection, kPosKey, L"-1"));
      state.max = std::stoll(plat::IniGetString(file, kStateSection, kMaxKey, L"-1"));
      state.kind = plat::IniGetInt(file, kStateSection, kStateKey, -1);
      states_.push_back(state);
      face_.Set();
    }
  }

  plat::NamedEvent face_;
  plat::NamedEvent package_;
  std::atomic<bool> stop_{false};
  std::vector<State> states_;
  std::thread thread_;
};

// The package program made by the build's tool over a small tree, run as the installer runs
// it (its libraries found in the program folder).
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(tree_.File("UISkin").c_str(), 0755), 0);
    support::WriteFile(tree_.File("Orvanemgr"), std::string(300000, 'c'));
    ::chmod(tree_.File("Orvanemgr").c_str(), 0755);
    support::WriteFile(tree_.File("UISkin/LoginDUI.xml"), "<form/>");
    std::string problem;
    ASSERT_EQ(setuppack::MakePackage(plat::JoinPath(plat::ProgramDir(), "OrvanemgrSetupPackage"), tree_.Path(),
                                     Package(), &problem),
              0)
        << problem;
  }
  std::string Package() const { return work_.File(kPackageProgram); }
  int Run(const std::vector<std::string>& args) {
    plat::SpawnRequest request;
    request.argv = {Package()};
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.environment = {"LD_LIBRARY_PATH=" + plat::ProgramDir()};
    pid_t pid = 0;
    if (plat::Spawn(request, &pid) != plat::ERROR_SUCCESS) return -1;
    int code = -1;
    plat::WaitProcess(pid, 120000, &code);
    return code;
  }

  support::TempHome home_;
  support::TempDir tree_;
  support::TempDir work_;
  support::TempDir target_;
};

// The package unpacks its tree into the folder it is given and reports progress state by
// state, each one read by the engine before the next is written; its log says what it did.
TEST_F(PackageTest, InstallsTheTreeReportingEachState) {
  FakeEngine engine;
  const std::string dir = target_.File("opt/Orvanemgr");
  ASSERT_EQ(Run({kNoRestart, kVerySilent, kDirSwitch + dir, kLogSwitch + target_.File("setup.log")}), 0);
  EXPECT_EQ(support::ReadFile(dir + "/Orvanemgr"), support::ReadFile(tree_.File("Orvanemgr")));
  EXPECT_EQ(support::ReadFile(dir + "/UISkin/LoginDUI.xml"), "<form/>");
  EXPECT_NE(support::ReadFile(target_.File("setup.log")).find("all files installed"), std::string::npos);

  const std::vector<FakeEngine::State> states = engine.States();
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0].msg, L"正在复制文件：Orvanemgr");
  EXPECT_EQ(states[0].pos, 300000);
  EXPECT_EQ(states[0].max, 300007);
  EXPECT_EQ(states[1].pos, 300007);
  EXPECT_EQ(states[2].msg, L"文件复制完成");
  for (const auto& state : states) EXPECT_EQ(state.kind, kStateProgress);
}

// Without an installer the package goes on alone; a damaged package installs nothing and
// fails; wrong arguments fail at once.
TEST_F(PackageTest, FailuresEndWithTheirCodes) {
  const std::string dir = target_.File("alone");
  ASSERT_EQ(Run({kDirSwitch + dir}), 0);
  EXPECT_EQ(support::ReadFile(dir + "/UISkin/LoginDUI.xml"), "<form/>");

  EXPECT_EQ(Run({"/DIR=relative"}), 1);

  std::string bytes = support::ReadFile(Package());
  bytes[bytes.size() - 140] ^= 1;  // inside the archive, before its index and trailer
  support::WriteFile(Package(), bytes);
  ::chmod(Package().c_str(), 0755);
  EXPECT_EQ(Run({kDirSwitch + target_.File("damaged"), kLogSwitch + target_.File("damaged.log")}), 2);
  EXPECT_NE(::access(target_.File("damaged").c_str(), F_OK), 0);
  EXPECT_NE(support::ReadFile(target_.File("damaged.log")).find("cannot be read"), std::string::npos);
}

// The package lists what it wrote: the files, the folders it made and those made on the way
// (the install folder included); into a folder that holds a user's files it installs beside
// them and lists none of them. Over an earlier installation it replaces that one's files
// and keeps its list; a file it did not write in the way of its tree fails it before
// anything is written, unless the folder holds an installation older than the list.
TEST_F(PackageTest, ListsWhatItWroteAndReplacesNothingElse) {
  const std::string made = target_.File("new/Orvanemgr");
  ASSERT_EQ(Run({kDirSwitch + made}), 0);
  EXPECT_EQ(support::ReadFile(made + "/install.list"), target_.File("new") + "/\n" + made +
                                                          "/\nUISkin/\nOrvanemgr\nUISkin/LoginDUI.xml\n");

  const std::string mine = target_.File("mine/Orvanemgr");
  ASSERT_EQ(::mkdir(target_.File("mine").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(mine.c_str(), 0750), 0);
  ASSERT_EQ(::mkdir((mine + "/UISkin").c_str(), 0750), 0);
  support::WriteFile(mine + "/mydoc.txt", "mine");
  support::WriteFile(mine + "/UISkin/mine.png", "mine");
  ASSERT_EQ(Run({kDirSwitch + mine}), 0);
  EXPECT_EQ(support::ReadFile(mine + "/install.list"), "Orvanemgr\nUISkin/LoginDUI.xml\n");
  EXPECT_EQ(support::ReadFile(mine + "/mydoc.txt"), "mine");
  struct stat st {};
  ASSERT_EQ(::stat((mine + "/UISkin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u) << "a folder that was there keeps its mode";

  support::WriteFile(mine + "/install.list", "Orvanemgr\nUISkin/LoginDUI.xml\nold.so\n");
  ASSERT_EQ(Run({kDirSwitch + mine}), 0) << "an earlier installation's files are replaced";
  EXPECT_EQ(support::ReadFile(mine + "/install.list"), "Orvanemgr\nUISkin/LoginDUI.xml\nold.so\n");

  const std::string theirs = target_.File("theirs/Orvanemgr");
  ASSERT_EQ(::mkdir(target_.File("theirs").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
  support::WriteFile(theirs + "/Orvanemgr", "a user's own program");
  const std::string log = target_.File("theirs.log");
  EXPECT_EQ(Run({kDirSwitch + theirs, kLogSwitch + log}), 2);
  EXPECT_EQ(support::ReadFile(theirs + "/Orvanemgr"), "a user's own program");
  EXPECT_NE(::access((theirs + "/UISkin").c_str(), F_OK), 0) << "nothing is written";
  EXPECT_NE(::access((theirs + "/install.list").c_str(), F_OK), 0);
  EXPECT_NE(support::ReadFile(log).find("in the way: Orvanemgr"), std::string::npos) << support::ReadFile(log);

  support::WriteFile(theirs + "/uninstall.list", "");
  ASSERT_EQ(Run({kDirSwitch + theirs}), 0) << "an installation older than the list";
  EXPECT_EQ(support::ReadFile(theirs + "/Orvanemgr"), support::ReadFile(tree_.File("Orvanemgr")));
  EXPECT_EQ(support::ReadFile(theirs + "/install.list"), "UISkin/\nOrvanemgr\nUISkin/LoginDUI.xml\n");
}

}  // namespace
