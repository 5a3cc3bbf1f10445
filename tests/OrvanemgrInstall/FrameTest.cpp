#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "Frame/CommandLine.h"
#include "Frame/DirCheck.h"
#include "Frame/RunningClient.h"
#include "Frame/SystemWideFolder.h"
#include "Launch/ProcessFinder.h"
#include "Launch/StartProcess.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"
#include "plat/Process.h"
#include "plat/Text.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

// Options match without case and only whole; "/PATH=" keeps the case of its value and
// takes the next argument when its own value is empty after trimming.
TEST(CommandLineTest, OptionsAndPath) {
  const CommandLine line({L"/slient", L"/SLIENTX", L"/Path=  \"/Home/Apps\" ", L"/START"});
  EXPECT_TRUE(line.Has(kOptSilent));
  EXPECT_TRUE(line.Has(kOptStart));
  EXPECT_FALSE(line.Has(kOptUpgrade));
  EXPECT_EQ(line.PathValue(), L"/Home/Apps");
  EXPECT_FALSE(CommandLine({L"/SILENT"}).Has(kOptSilent));
  EXPECT_FALSE(CommandLine({}).PathValue());
  EXPECT_EQ(CommandLine({L"/PATH=", L" \"/opt/My Apps\""}).PathValue(), L"/opt/My Apps");
  EXPECT_EQ(CommandLine({L"/PATH=  "}).PathValue(), L"");
  EXPECT_EQ(CommandLine({L"/PATH=/b", L"/PATH=/a"}).PathValue(), L"/a") << "the first in upper-cased order";
}

TEST(DirCheckTest, Normalisation) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L" /home/a / b ", L"/home/a/b/"}, {L"/opt//Orvanemgr/", L"/opt/Orvanemgr/"}, {L"", L""},
      {L"   ", L""},                     {L"/", L"/"},                             {L"rel/x", L"rel/x/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeDirPath(in), out) << plat::ToUtf8(in);
}

// The writability test refuses what names no folder of its own and leaves the disk as it was.
TEST(DirCheckTest, WritabilityLeavesNothingBehind) {
  support::TempDir dir;
  support::WriteFile(dir.File("file"), "x");
  int error = -1;
  EXPECT_TRUE(TestDirWritable(plat::FromUtf8(dir.File("new/deeper/Orvanemgr")), &error));
  EXPECT_FALSE(std::filesystem::exists(dir.File("new")));
  EXPECT_TRUE(TestDirWritable(plat::FromUtf8(dir.Path()), &error));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator{}), 1);
  EXPECT_FALSE(TestDirWritable(plat::FromUtf8(dir.File("file/Orvanemgr")), &error));
  EXPECT_EQ(error, ENOTDIR);
  for (const wchar_t* bad : {L"", L"/", L"relative", L"/tmp/../etc", L"/tmp/./x"}) {
    EXPECT_FALSE(TestDirWritable(bad, &error)) << plat::ToUtf8(bad);
    EXPECT_EQ(error, 0);
  }
  if (::geteuid() != 0) {
    ::chmod(dir.Path().c_str(), 0500);
    EXPECT_FALSE(TestDirWritable(plat::FromUtf8(dir.File("sub")), &error));
    EXPECT_EQ(error, EACCES);
    ::chmod(dir.Path().c_str(), 0700);
  }
}

TEST(DirCheckTest, SameOrBelowThroughLinks) {
  support::TempDir dir;
  std::filesystem::create_directories(dir.File("work"));
  std::filesystem::create_directory_symlink(dir.File("work"), dir.File("alias"));
  EXPECT_TRUE(IsSameOrBelow(dir.File("work"), dir.File("work")));
  EXPECT_TRUE(IsSameOrBelow(dir.File("work/Orvanemgr/"), dir.File("work")));
  EXPECT_TRUE(IsSameOrBelow(dir.File("alias/Orvanemgr"), dir.File("work")));
  EXPECT_FALSE(IsSameOrBelow(dir.File("worker"), dir.File("work")));
  EXPECT_FALSE(IsSameOrBelow(dir.Path(), dir.File("work")));
}

namespace {

// A copy of sleep named like the client, started by us (with these environment entries).
pid_t StartFakeClient(const support::TempDir& dir, const std::string& name, std::vector<std::string> environment = {}) {
  const std::string program = dir.File(name);
  std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
  pid_t pid = 0;
  EXPECT_EQ(plat::Spawn({{program, "60"}, std::move(environment), {}}, &pid), plat::ERROR_SUCCESS);
  return pid;
}

}  // namespace

// The client's processes are found by program name without case, and killed on request;
// a client with per-user folders of its own (another ORVANEMGR_HOME) is left alone.
TEST(ProcessFinderTest, FindsAndEndsOurClient) {
  support::TempHome home;  // only our own fakes share it
  support::TempDir dir;
  support::TempDir elsewhere;
  const pid_t apart = StartFakeClient(elsewhere, "Orvanemgr", {"ORVANEMGR_HOME=" + elsewhere.Path()});
  ASSERT_GT(apart, 0);
  EXPECT_FALSE(KillProcessByName("Orvanemgr", false));
  const pid_t client = StartFakeClient(dir, "Orvanemgr");
  ASSERT_GT(client, 0);
  const pid_t other = StartFakeClient(dir, "Orvanemgrx");
  EXPECT_TRUE(KillProcessByName("orvanemgr", false));
  EXPECT_TRUE(plat::IsProcessAlive(client));
  EXPECT_TRUE(KillProcessByName("ORVANEMGR", true));
  int code = 0;
  EXPECT_EQ(plat::WaitProcess(client, 10000, &code), plat::WAIT_OBJECT_0);
  EXPECT_EQ(code, 128 + SIGKILL);
  EXPECT_FALSE(KillProcessByName("Orvanemgr", false));
  EXPECT_TRUE(plat::IsProcessAlive(other));
  EXPECT_TRUE(plat::IsProcessAlive(apart));
  for (const pid_t pid : {other, apart}) {
    ::kill(pid, SIGKILL);
    plat::WaitProcess(pid, 10000, nullptr);
  }
}

// Another user's client is never touched (needs root to run one as another user).
TEST(ProcessFinderTest, LeavesOtherUsersAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  support::TempHome home;
  support::TempDir dir;
  const std::string program = dir.File("Orvanemgr");
  std::filesystem::copy_file("/bin/sleep", program);
  ::chmod(dir.Path().c_str(), 0755);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    ::execl(program.c_str(), program.c_str(), "60", nullptr);
    ::_exit(1);
  }
  ASSERT_GT(child, 0);
  // The child bears the client's name once it has dropped to the other user and run it.
  const auto named = [&] {
    std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
    std::string name;
    return std::getline(comm, name) && name == "Orvanemgr";
  };
  for (int i = 0; i < 1000 && !named(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(named()) << "the other user's client did not start";
  EXPECT_FALSE(KillProcessByName("Orvanemgr", true));
  EXPECT_TRUE(KillProcessByName("Orvanemgr", false, 65534));
  EXPECT_TRUE(plat::IsProcessAlive(child));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// The hand-off: the uninstall event makes a client that watches it quit; the waiting
// callback runs once; without a client nothing happens.
TEST(RunningClientTest, HandOffThroughTheUninstallEvent) {
  support::TempHome home;
  int waits = 0;
  CloseRunningClient([&] { ++waits; });
  EXPECT_EQ(waits, 0);

  plat::NamedMutex running;
  ASSERT_EQ(running.Create(kClientRunningMutex, true), plat::ERROR_SUCCESS);
  plat::NamedEvent quit;
  ASSERT_EQ(quit.Create(kUninstallEvent, false, false), plat::ERROR_SUCCESS);
  std::thread client([&] {
    if (quit.Wait(30000) == plat::WAIT_OBJECT_0) running.Close();
  });
  EXPECT_TRUE(IsClientRunning());
  CloseRunningClient([&] { ++waits; });
  client.join();
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(IsClientRunning());
  EXPECT_FALSE(IsOtherSetupRunning());
}

// A client process (named like the client, with our per-user folders) that obeys the quit
// event ends by itself; one that ignores it is ended after about 3 s of probes. The user
// waits (the waiting callback) until the obeying client has ended, however long its exit
// takes on a loaded machine.
TEST(RunningClientTest, ClientProcessQuitsOrIsEnded) {
  constexpr plat::DWORD kBoundMs = 60000;  // against a hang
  support::TempHome home;
  support::TempDir dir;
  const std::string program = dir.File("Orvanemgr");
  std::filesystem::copy_file(support::ProgramFile("fake_running_client"), program);
  for (bool deaf : {false, true}) {
    const std::string ready = dir.File(deaf ? "ready-deaf" : "ready");
    pid_t pid = 0;
    plat::SpawnRequest request{{program, ready}, {}, {}};
    if (deaf) request.environment.push_back("FAKE_CLIENT_DEAF=1");
    ASSERT_EQ(plat::Spawn(request, &pid), plat::ERROR_SUCCESS);
    const auto start = std::chrono::steady_clock::now();
    while (!std::filesystem::exists(ready) && plat::IsProcessAlive(pid) &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kBoundMs))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(IsClientRunning());
    int code = -1;
    plat::DWORD waited = plat::WAIT_TIMEOUT;
    std::function<void()> userWaits;
    if (!deaf) userWaits = [&] { waited = plat::WaitProcess(pid, kBoundMs, &code); };
    CloseRunningClient(userWaits);
    if (deaf) waited = plat::WaitProcess(pid, kBoundMs, &code);
    ASSERT_EQ(waited, plat::WAIT_OBJECT_0) << deaf;
    EXPECT_EQ(code, deaf ? 128 + SIGKILL : 0);
    EXPECT_FALSE(IsClientRunning());
  }
}

// The invoking user of a root process, and the environment the client gets as that user.
TEST(StartProcessTest, InvokingUserAndEnvironment) {
  const InvokingUser user{1000, 1000, "alice", "/home/alice", "/bin/bash"};
  const std::vector<std::string> env = UserEnvironment(
      user, {"HOME=/root", "USER=root", "DISPLAY=:5", "SUDO_UID=1000", "XDG_CONFIG_HOME=/root/.config",
             "WAYLAND_DISPLAY=wayland-0", "PKEXEC_UID=1000", "LANG=zh_CN.UTF-8"});
  const std::vector<std::string> expected = {"DISPLAY=:5", "WAYLAND_DISPLAY=wayland-0", "LANG=zh_CN.UTF-8",
                                             "HOME=/home/alice", "USER=alice", "LOGNAME=alice", "SHELL=/bin/bash"};
  EXPECT_EQ(env, expected);
  if (::geteuid() != 0) {
    ::setenv("SUDO_UID", "0", 1);
    EXPECT_FALSE(FindInvokingUser()) << "not root: nobody invoked us";
    ::unsetenv("SUDO_UID");
  }
}

// Root never starts the client as root: without an invoking user nothing starts, with one
// the program runs with that user's ids.
TEST(StartProcessTest, RootStartsTheClientAsTheInvokingUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  support::TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string script = dir.File("client.sh");
  support::WriteFile(script, "#!/bin/sh\nid -u > \"" + dir.File("uid") + "\"\necho \"$HOME\" > \"" + dir.File("home") +
                                 "\"\n");
  ::chmod(script.c_str(), 0755);
  ::unsetenv("SUDO_UID");
  ::unsetenv("PKEXEC_UID");
  EXPECT_FALSE(StartAsStandardUser(script));
  pid_t pid = 0;
  EXPECT_FALSE(StartProcess(&pid, {script, "/SETUPEXCUTE"}, "explorer.exe"));
  ::setenv("PKEXEC_UID", "65534", 1);
  ASSERT_TRUE(StartAsStandardUser(script));
  ::unsetenv("PKEXEC_UID");
  for (int i = 0; i < 500 && !std::filesystem::exists(dir.File("home")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(support::ReadFile(dir.File("uid")), "65534\n");
}

// A system-wide install folder: every folder on the way to it, links followed as the
// system follows them, must be root's and closed to its group and to others; the first
// that is not is named. A missing rest ends the walk (root makes it), and so does what the
// folder test refuses anyway (a file on the way, a link loop).
TEST(SystemWideFolderTest, FoldersOthersControl) {
  const auto folder = [](uid_t owner, mode_t mode) { return PathEntry{PathEntry::kFolder, owner, mode, ""}; };
  const auto link = [](const char* target) { return PathEntry{PathEntry::kLink, 0, 0777, target}; };
  const std::map<std::string, PathEntry> disk = {
      {"/", folder(0, 0755)},
      {"/opt", folder(0, 0755)},
      {"/opt/Orvanemgr", folder(0, 0755)},
      {"/opt/theirs", folder(4242, 0755)},
      {"/opt/open", folder(0, 0777)},
      {"/opt/group", folder(0, 0775)},
      {"/opt/file", PathEntry{PathEntry::kOther, 0, 0644, ""}},
      {"/opt/to-home", link("/home/u/apps")},
      {"/opt/to-data", link("../data")},
      {"/opt/loop", link("loop")},
      {"/home", folder(0, 0755)},
      {"/home/u", folder(4242, 0700)},
      {"/home/u/apps", folder(0, 0755)},
      {"/tmp", folder(0, 01777)},
      {"/usr", folder(0, 0755)},
      {"/usr/local", folder(0, 02775)},
      {"/data", folder(0, 0755)},
      {"/data/shared", folder(4242, 0755)},
  };
  const auto lookUp = [&](const std::string& path) {
    const auto it = disk.find(path);
    return it != disk.end() ? it->second : PathEntry{};
  };
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/Orvanemgr", ""},
      {"/opt/Orvanemgr/", ""},
      {"/opt/new/deeper/Orvanemgr", ""},
      {"/opt/theirs/Orvanemgr", "/opt/theirs"},
      {"/opt/theirs", "/opt/theirs"},
      {"/opt/open/Orvanemgr", "/opt/open"},
      {"/opt/group/Orvanemgr", "/opt/group"},
      {"/home/u/apps/Orvanemgr", "/home/u"},
      {"/tmp/Orvanemgr", "/tmp"},
      {"/usr/local/Orvanemgr", "/usr/local"},
      {"/opt/to-home/Orvanemgr", "/home/u"},
      {"/opt/to-data/Orvanemgr", ""},
      {"/opt/to-data/shared/Orvanemgr", "/data/shared"},
      {"/opt/../home/u/apps/Orvanemgr", "/home/u"},
      {"/opt/./theirs", "/opt/theirs"},
      {"/opt/file/Orvanemgr", ""},
      {"/opt/loop/Orvanemgr", ""},
  };
  for (const auto& [path, culprit] : cases) EXPECT_EQ(FolderOthersControl(path, lookUp), culprit) << path;
  std::map<std::string, PathEntry> openRoot = disk;
  openRoot["/"] = folder(0, 0777);
  EXPECT_EQ(FolderOthersControl("/opt/Orvanemgr", [&](const std::string& path) { return openRoot[path]; }), "/");
}

// The same on the real disk: a folder all may write to is refused; the root folder passes.
TEST(SystemWideFolderTest, RealFolders) {
  support::TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  EXPECT_NE(FolderOthersControl(dir.File("Orvanemgr")), "");
  struct stat st {};
  ASSERT_EQ(::stat("/", &st), 0);
  if (st.st_uid == 0 && (st.st_mode & 022) == 0) {
    EXPECT_EQ(FolderOthersControl("/Orvanemgr-missing"), "");
  }
}
