#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "plat/Process.h"
#include "support/PlantedObjects.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

// Two users of their own for this run: nobody else's /tmp/OrvaneMgr-<uid> is touched.
uid_t FirstUid() { return 2000000000u + static_cast<uid_t>(::getpid() % 100000) * 2; }

std::string Runtime(uid_t uid) { return "/tmp/OrvaneMgr-" + std::to_string(uid); }

void RemoveAll(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

struct RunAs {
  uid_t ruid;
  uid_t euid;
};

// This program in a child mode as the user, with HOME and without the variables that would
// name a runtime folder other than the one in /tmp (XDG_RUNTIME_DIR when given).
std::vector<std::string> AsUser(RunAs ids, const std::string& home, const std::string& xdgRuntime,
                                const std::vector<std::string>& mode) {
  std::vector<std::string> argv = {"env", "-u", "ORVANEMGR_HOME", "-u", "XDG_RUNTIME_DIR", "-u", "XDG_CONFIG_HOME",
                                   "HOME=" + home};
  if (!xdgRuntime.empty()) argv.push_back("XDG_RUNTIME_DIR=" + xdgRuntime);
  const std::vector<std::string> asUser = {"setpriv", "--ruid=" + std::to_string(ids.ruid),
                                           "--euid=" + std::to_string(ids.euid), "--regid=" + std::to_string(ids.euid),
                                           "--clear-groups", "--",
                                           std::filesystem::read_symlink("/proc/self/exe").string(), "--child"};
  argv.insert(argv.end(), asUser.begin(), asUser.end());
  argv.insert(argv.end(), mode.begin(), mode.end());
  return argv;
}

// The child as the user: the runtime folder's ini file and named mutex, the folder printed.
support::ProgramRun UseRuntimeAs(RunAs ids, const std::string& home, const std::string& xdgRuntime) {
  return support::RunProgram(AsUser(ids, home, xdgRuntime, {"use-runtime"}));
}

// Starts argv with its standard output going to the file out; the test ends it.
pid_t StartWithOutput(const std::vector<std::string>& argv, const std::string& out) {
  std::vector<std::string> shell = {"sh", "-c", "exec \"$@\" >\"$0\"", out};
  shell.insert(shell.end(), argv.begin(), argv.end());
  pid_t pid = -1;
  EXPECT_EQ(plat::Spawn({shell, {}, {}}, &pid), plat::ERROR_SUCCESS);
  return pid;
}

// The first line the program wrote to out, once it is whole (at most 10 s).
std::string FirstLine(const std::string& out) {
  std::string text;
  ostest::WaitUntil([&] {
    text = support::ReadFile(out);
    return text.find('\n') != std::string::npos;
  });
  return text.substr(0, text.find('\n'));
}

class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's folder needs root";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    RemoveFolders();
    ::chown(home_.Path().c_str(), user_, user_);
    ::chmod(target_.Path().c_str(), 0777);  // a followed link could write there
  }
  void TearDown() override { RemoveFolders(); }
  // /tmp/OrvaneMgr-<uid> of both users and everything named after them.
  void RemoveFolders() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
      const std::string name = entry.path().filename().string();
      for (uid_t uid : {user_, planter_}) {
        const std::string stem = "OrvaneMgr-" + std::to_string(uid);
        if (name == stem || name.rfind(stem + ".", 0) == 0 || name.rfind(stem + "-", 0) == 0) RemoveAll(entry.path());
      }
    }
  }
  support::ProgramRun UseRuntime(const std::string& xdgRuntime = "") const {
    return UseRuntimeAs({user_, user_}, home_.Path(), xdgRuntime);
  }
  // A folder of the planter's, writable for everyone, whose lock, ini and mutex files are
  // links into the target folder.
  void Plant(const std::string& dir) {
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0) << dir;
    ::chmod(dir.c_str(), 0777);
    for (const char* name : {".probe.ini.lock", "probe.ini", "probe.mutex-open", "probe.mutex"}) {
      const std::string link = dir + "/" + name;
      ASSERT_EQ(::symlink(target_.File(name).c_str(), link.c_str()), 0);
      ::lchown(link.c_str(), planter_, planter_);
    }
    ::chown(dir.c_str(), planter_, planter_);
  }
  // Every name the user's runtime folder had under /tmp before: the plain one and .1 to .15.
  void PlantEveryKnownName() {
    Plant(Runtime(user_));
    for (int n = 1; n <= 15; ++n) Plant(Runtime(user_) + "." + std::to_string(n));
  }
  bool TargetEmpty() const { return std::filesystem::is_empty(target_.Path()); }
  std::vector<std::string> AsTheUser(const std::vector<std::string>& mode, const std::string& home = "") const {
    return AsUser({user_, user_}, home.empty() ? home_.Path() : home, "", mode);
  }

  // What can stand in /tmp under one of the user's names.
  enum class Kind {
    kOwn,           // a folder of the user's, 0700, taken into service
    kOwnReadable,   // the same, 0755
    kOwnOpen,       // the same, 0777
    kNotInService,  // a folder of the user's, 0700, without ".since"
    kSinceLink,     // a folder of the user's whose ".since" is a link
    kPlanted,       // the planter's folder, 0700, with the planter's ".since"
    kLink,          // the planter's link to a folder of the user's in service
    kFile,          // a file of the user's
  };
  struct Entry {
    std::string suffix;  // after /tmp/OrvaneMgr-<uid>
    Kind kind;
    int ageS = 0;  // of ".since"
  };

  void Put(const Entry& entry) {
    const std::string path = Runtime(user_) + entry.suffix;
    switch (entry.kind) {
      case Kind::kLink: {
        const std::string elsewhere = home_.File("linked-" + std::to_string(++links_));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(elsewhere, user_, 0700, entry.ageS));
        ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
        ::lchown(path.c_str(), planter_, planter_);
        return;
      }
      case Kind::kFile:
        support::WriteFile(path, "");
        ::chown(path.c_str(), user_, user_);
        return;
      case Kind::kPlanted:
        return MakeFolder(path, planter_, 0700, entry.ageS);
      case Kind::kNotInService:
        return MakeFolder(path, user_, 0700, -1);
      case Kind::kSinceLink:
        ASSERT_NO_FATAL_FAILURE(MakeFolder(path, user_, 0700, -1));
        ASSERT_EQ(::symlink(target_.File("since").c_str(), (path + "/.since").c_str()), 0);
        ::lchown((path + "/.since").c_str(), user_, user_);
        return;
      default:
        return MakeFolder(path, user_, entry.kind == Kind::kOwn ? 0700 : entry.kind == Kind::kOwnReadable ? 0755 : 0777,
                          entry.ageS);
    }
  }
  // A folder of owner's with that mode, and its ".since" made ageS seconds ago (none when
  // ageS is negative).
  static void MakeFolder(const std::string& path, uid_t owner, mode_t mode, int ageS) {
    MakeFolderSince(path, owner, mode, ageS < 0 ? std::nullopt : std::optional<timespec>({::time(nullptr) - ageS, 0}));
  }
  static void MakeFolderSince(const std::string& path, uid_t owner, mode_t mode, std::optional<timespec> since) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    if (since) {
      const std::string file = path + "/.since";
      support::WriteFile(file, "");
      ::chown(file.c_str(), owner, owner);
      const timespec times[2] = {*since, *since};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    ::chown(path.c_str(), owner, owner);
    ::chmod(path.c_str(), mode);
  }
  int links_ = 0;
  const uid_t user_ = FirstUid();
  const uid_t planter_ = FirstUid() + 1;
  support::TempDir home_;
  support::TempDir target_;
};

void ExpectPrivate(const std::string& dir, uid_t owner) {
  struct stat st {};
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0) << dir;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A folder of a random name beside the planted one: /tmp/OrvaneMgr-<uid>-XXXXXX.
void ExpectRandomBeside(const std::string& dir, uid_t uid) {
  const std::string stem = Runtime(uid) + "-";
  EXPECT_EQ(dir.rfind(stem, 0), 0u) << dir;
  EXPECT_EQ(dir.size(), stem.size() + 6) << dir;
}

}  // namespace

// Another user's object in /dev/shm under the name anyone could compute for the user's
// event keeps the user neither from making the event nor from anything else.
TEST_F(RuntimeFolderTest, PlantedSharedMemoryIsNoReasonToGiveUp) {
  const std::string planted = support::ComputableEventObject(user_, Runtime(user_), "probe");
  ASSERT_TRUE(support::PlantEventObject(planted, planter_)) << planted;
  const support::ProgramRun run = UseRuntime();
  ::unlink(planted.c_str());
  EXPECT_EQ(run.exitCode, 0) << "the user's mutex, event or ini could not be made";
  EXPECT_EQ(run.output, Runtime(user_));
}

// Without XDG_RUNTIME_DIR every name of the user's /tmp folder that another user could
// compute, planted with links as its files, is passed over: the user's files and mutexes go
// to a private folder of a name nobody could know, nothing is written where the links point,
// and every process of the user meets in that one folder.
TEST_F(RuntimeFolderTest, PlantedTmpFoldersAreNoReasonToGiveUp) {
  PlantEveryKnownName();
  const support::ProgramRun run = UseRuntime();
  EXPECT_EQ(run.exitCode, 0);
  ExpectRandomBeside(run.output, user_);
  ExpectPrivate(run.output, user_);
  EXPECT_TRUE(TargetEmpty());
  EXPECT_EQ(UseRuntime().output, run.output);
}

// The folder of the random name, gone from /tmp (cleaned) and planted since by another user
// who saw its name, gives way to a new one; one of the user's own that others may read is
// tightened and kept.
TEST_F(RuntimeFolderTest, KeptRandomFolderPlantedLaterGivesWay) {
  Plant(Runtime(user_));
  const std::string first = UseRuntime().output;
  ExpectRandomBeside(first, user_);
  ::chmod(first.c_str(), 0755);
  EXPECT_EQ(UseRuntime().output, first);
  ExpectPrivate(first, user_);
  RemoveAll(first);
  Plant(first);
  const support::ProgramRun run = UseRuntime();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output, first);
  ExpectRandomBeside(run.output, user_);
  ExpectPrivate(run.output, user_);
  EXPECT_TRUE(TargetEmpty());
}

// A runtime folder of the user's own with a mode that lets others write is no longer
// trusted either; one that only lets others read is tightened.
TEST_F(RuntimeFolderTest, OwnFolderOpenToOthers) {
  ASSERT_EQ(::mkdir(Runtime(user_).c_str(), 0700), 0);
  ::chown(Runtime(user_).c_str(), user_, user_);
  ::chmod(Runtime(user_).c_str(), 0755);
  EXPECT_EQ(UseRuntime().output, Runtime(user_));
  ExpectPrivate(Runtime(user_), user_);
  ::chmod(Runtime(user_).c_str(), 0777);
  ExpectRandomBeside(UseRuntime().output, user_);
}

// $XDG_RUNTIME_DIR/OrvaneMgr follows the same rule: a link there, an XDG_RUNTIME_DIR that is
// not the user's (kept across sudo) or that others may write to sends the user to its /tmp
// folder.
TEST_F(RuntimeFolderTest, XdgRuntimeFolderMustBeOwn) {
  const std::string xdg = home_.File("run");
  ASSERT_EQ(::mkdir(xdg.c_str(), 0700), 0);
  ::chown(xdg.c_str(), user_, user_);
  EXPECT_EQ(UseRuntime(xdg).output, xdg + "/OrvaneMgr");
  ExpectPrivate(xdg + "/OrvaneMgr", user_);
  RemoveAll(xdg + "/OrvaneMgr");
  Plant(home_.File("planted"));
  ASSERT_EQ(::symlink(home_.File("planted").c_str(), (xdg + "/OrvaneMgr").c_str()), 0);
  EXPECT_EQ(UseRuntime(xdg).output, Runtime(user_));
  EXPECT_TRUE(TargetEmpty());
  ::unlink((xdg + "/OrvaneMgr").c_str());
  ::chmod(xdg.c_str(), 0777);
  EXPECT_EQ(UseRuntime(xdg).output, Runtime(user_));
  const std::string others = home_.File("others");
  ASSERT_EQ(::mkdir(others.c_str(), 0700), 0);
  ::chown(others.c_str(), planter_, planter_);
  EXPECT_EQ(UseRuntime(others).output, Runtime(user_));
}

// The folder is named after the user it is checked for, the effective one: a process whose
// real user differs uses the effective user's folder, never one the real user could plant.
TEST_F(RuntimeFolderTest, NamedAfterTheEffectiveUser) {
  const support::ProgramRun run = UseRuntimeAs({planter_, user_}, home_.Path(), "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Runtime(user_));
  ExpectPrivate(Runtime(user_), user_);
}

// Another user's folder under the plain name sends the user's first process to a folder of
// a random name. Once that user has removed theirs, the next process of the user still
// meets the first there (the first holds the running mutex), instead of taking the plain
// name afresh and starting a second client beside it.
TEST_F(RuntimeFolderTest, PlantedThenRemovedFolderSplitsNothing) {
  Plant(Runtime(user_));
  const std::string out = home_.File("first.out");
  const pid_t first = StartWithOutput(AsTheUser({"instance", "probe-running", "hold"}), out);
  ASSERT_GT(first, 0);
  const std::string line = FirstLine(out);
  const std::string folder = line.substr(0, line.find(' '));
  ASSERT_EQ(line, folder + " first");
  ExpectRandomBeside(folder, user_);
  RemoveAll(Runtime(user_));
  const support::ProgramRun second = support::RunProgram(AsTheUser({"instance", "probe-running", "probe"}));
  ostest::KillChild(first);
  EXPECT_EQ(second.output, folder + " second\n") << "the second process did not find the first";
  EXPECT_EQ(second.exitCode, 3);
  EXPECT_EQ(support::RunProgram(AsTheUser({"print-runtime"})).output, folder);
}

// A user without a home folder (HOME=/nonexistent, as service accounts run) starts past
// another user's folder open to all under the plain name, and every later process meets
// in the same folder.
TEST_F(RuntimeFolderTest, HomelessUserStartsPastAPlantedFolder) {
  Plant(Runtime(user_));
  const support::ProgramRun run = UseRuntimeAs({user_, user_}, "/nonexistent", "");
  EXPECT_EQ(run.exitCode, 0) << "the user's mutex, event or ini could not be made";
  ExpectRandomBeside(run.output, user_);
  ExpectPrivate(run.output, user_);
  EXPECT_EQ(UseRuntimeAs({user_, user_}, "/nonexistent", "").output, run.output);
  EXPECT_TRUE(TargetEmpty());
}

// The folder among what stands in /tmp under the user's names: the user's own private
// folder in service the longest (by its ".since", then by name), a random name before the
// plain one when it is older. Links, files and other users' folders under those names,
// folders of the user's that others may write to, that are not in service or whose
// ".since" is a link, and names of another shape never count; with none left, the plain
// name is taken when free, else a new random one.
TEST_F(RuntimeFolderTest, OldestOwnFolderInServiceWins) {
  struct Case {
    std::vector<Entry> entries;
    std::string expected;  // the winner's suffix; "?" a new random name
  };
  const Case cases[] = {
      {{{"-aaaaaa", Kind::kOwn, 100}, {"-bbbbbb", Kind::kOwn, 200}}, "-bbbbbb"},
      {{{"", Kind::kOwn, 100}, {"-zzzzzz", Kind::kOwn, 200}}, "-zzzzzz"},
      {{{"", Kind::kOwn, 300}, {"-zzzzzz", Kind::kOwn, 200}}, ""},
      {{{"-bbbbbb", Kind::kOwn, 100}, {"-aaaaaa", Kind::kOwn, 100}}, "-aaaaaa"},
      {{{"-aaaaaa", Kind::kOwnReadable, 100}, {"-bbbbbb", Kind::kOwn, 50}}, "-aaaaaa"},
      {{{"-aaaaaa", Kind::kLink, 900},
        {"-bbbbbb", Kind::kFile},
        {"-cccccc", Kind::kPlanted, 900},
        {"-dddddd", Kind::kOwnOpen, 900},
        {"-eeeeee", Kind::kNotInService},
        {"-ffffff", Kind::kSinceLink},
        {"-gggggg", Kind::kOwn, 10}},
       "-gggggg"},
      {{{"", Kind::kPlanted, 900}, {"-aaaaaa", Kind::kLink, 900}, {"-bbbbbb", Kind::kOwnOpen, 900}}, "?"},
      {{{"-abcdefg", Kind::kOwn, 900}, {"-abc.ef", Kind::kOwn, 900}, {".1", Kind::kOwn, 900}}, ""},
      {{{"", Kind::kNotInService}}, ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    RemoveFolders();
    for (const Entry& entry : cases[i].entries) ASSERT_NO_FATAL_FAILURE(Put(entry));
    const support::ProgramRun run = UseRuntime();
    EXPECT_EQ(run.exitCode, 0);
    if (cases[i].expected == "?") {
      ExpectRandomBeside(run.output, user_);
      for (const Entry& entry : cases[i].entries) EXPECT_NE(run.output, Runtime(user_) + entry.suffix);
    } else {
      EXPECT_EQ(run.output, Runtime(user_) + cases[i].expected);
    }
    ExpectPrivate(run.output, user_);
    EXPECT_EQ(support::RunProgram(AsTheUser({"print-runtime"})).output, run.output);
    EXPECT_TRUE(TargetEmpty());
  }
}

// Processes of the user that start at the same moment, while another user holds the plain
// name and the user has no folder yet, may each take a folder into service; they all pick
// the same one.
TEST_F(RuntimeFolderTest, ProcessesStartingTogetherMeet) {
  constexpr int kProcesses = 6;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    RemoveFolders();
    Plant(Runtime(user_));
    std::vector<pid_t> started;
    for (int i = 0; i < kProcesses; ++i) {
      started.push_back(StartWithOutput(AsTheUser({"print-runtime"}, "/nonexistent"),
                                        home_.File("together-" + std::to_string(i))));
    }
    for (pid_t pid : started) EXPECT_EQ(ostest::FinishChild(pid), 0);
    const std::string first = support::ReadFile(home_.File("together-0"));
    ExpectRandomBeside(first, user_);
    for (int i = 1; i < kProcesses; ++i) EXPECT_EQ(support::ReadFile(home_.File("together-" + std::to_string(i))), first);
  }
}

// A process that finds the user's oldest folder taken into service no earlier than the
// file clock's present tick decides only once the tick is over: a folder that another
// process took into service in that same tick, not yet there when it first looked, is then
// seen, and both order the two alike (by name, here the later one first).
TEST_F(RuntimeFolderTest, FolderTakenInServiceInTheSameTickIsSeenBeforeTheDecision) {
  const std::string out = home_.File("out");
  const std::string go = home_.File("go");
  const pid_t child = StartWithOutput(AsTheUser({"print-runtime", go}), out);
  timespec tick{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &tick);
  tick.tv_sec += 2;  // a tick far ahead (not as far as a clock set back), so that the process waits long
  ASSERT_NO_FATAL_FAILURE(MakeFolderSince(Runtime(user_) + "-zzzzzz", user_, 0700, tick));
  support::WriteFile(go, "");
  ASSERT_TRUE(ostest::WaitUntil([&] { return ::access(go.c_str(), F_OK) != 0; })) << "the process did not go on";
  EXPECT_TRUE(ostest::WaitUntil([&] {
    const long nr = ostest::CurrentSyscall(child);
    return nr == SYS_nanosleep || nr == SYS_clock_nanosleep;
  })) << "the process decided before the tick was over";
  ASSERT_NO_FATAL_FAILURE(MakeFolderSince(Runtime(user_) + "-aaaaaa", user_, 0700, tick));
  EXPECT_EQ(ostest::FinishChild(child), 0);
  EXPECT_EQ(support::ReadFile(out), Runtime(user_) + "-aaaaaa");
}
