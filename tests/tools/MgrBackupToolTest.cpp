#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "Engine/BackupFoldersLock.h"
#include "MgrBackupSuite.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace mgrbackup;
using support::Background;

// Folders bound, unbound, deleted in the cloud and gone from their disk.
class MgrBackupTool : public MgrBackupSuite {};

// Folders served by a run while their files change, or while the run is paused or killed.
class MgrBackupLive : public MgrBackupSuite {};

// A tree of 500 files in 30 folders, and an empty file, goes up whole; a second run finds
// nothing to do.
TEST_F(MgrBackupTool, BoundTreeIsMirroredAndASecondRunMakesNoTask) {
  const std::string root = files_.File("相册 备份_1%");
  for (int f = 0; f < 30; ++f) {
    for (int i = 0; i < 500 / 30 + (f < 500 % 30 ? 1 : 0); ++i) {
      Write(root + "/dir" + std::to_string(f % 10) + "/sub" + std::to_string(f) + "/file" + std::to_string(i) + ".txt",
            "content " + std::to_string(f) + " " + std::to_string(i));
    }
  }
  Write(root + "/dir0/empty.txt", "");
  Write(root + "/.hidden/skip.txt", "hidden");
  Write(root + "/Thumbs.db", "filtered");
  Bind(root);
  {
    Background run(Command({"run"}), files_.File("first.out"));
    ASSERT_TRUE(AwaitCovered(root));
    const std::string output = Stop(run);
    EXPECT_NE(output.find("tasks 541\n"), std::string::npos) << output;  // 501 files, 40 folders
  }
  const Tree cloud = CloudTree("相册 备份_1%");
  EXPECT_EQ(cloud.count(".hidden"), 0u);
  EXPECT_EQ(cloud.count("Thumbs.db"), 0u);
  Background again(Command({"run"}), files_.File("second.out"));
  AwaitLine(again, "notice 4884 0 1 100");
  const std::string output = Stop(again);
  EXPECT_NE(output.find("tasks 0\n"), std::string::npos) << output;
  const support::ProgramRun list = Tool({"list"});
  EXPECT_NE(list.output.find("done 0/0 0 " + root + "\n"), std::string::npos) << list.output;
}

// While a client of the account serves its folders, the tool neither serves them too nor
// carries out a command beside it: exit status 32.
TEST_F(MgrBackupTool, FoldersServedByAClientAreLeftAlone) {
  BackupFoldersLock client;
  ASSERT_TRUE(client.Take(plat::FromUtf8(emulator_->DemoAccount())));
  for (const char* command : {"run", "list"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Tool({command}).exitCode, 32);
  }
  // The account typed with blanks around it or with the country code names the same folders.
  const std::string account = emulator_->DemoAccount();
  for (const std::string& typed : {" " + account + " ", "+86" + account,
                                   "+86 " + account.substr(0, 3) + " " + account.substr(3, 4) + " " + account.substr(7)}) {
    const support::ProgramRun run =
        support::RunProgram({plat::JoinPath(plat::ProgramDir(), "mgr-backup"), typed, emulator_->DemoPassword(), "list"});
    EXPECT_EQ(run.exitCode, 32) << typed;
  }
  client.Release();
  EXPECT_EQ(Tool({"list"}).exitCode, 0);
}

// The lock's account: a mobile number however it was typed, anything else only trimmed.
TEST(BackupFoldersLockTest, AccountOfTheLock) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"13800138000", L"13800138000"},       {L" 13800138000\t", L"13800138000"},
      {L"+8613800138000", L"13800138000"},    {L"0086 138 0013 8000", L"13800138000"},
      {L"+86 138-0013-8000", L"13800138000"}, {L"8613800138000", L"8613800138000"},
      {L"+86138001380001", L"+86138001380001"}, {L" a b@example.com ", L"a b@example.com"},
      {L"   ", L""},
  };
  for (const auto& [typed, named] : cases) EXPECT_EQ(BackupFoldersLock::LockAccount(typed), named) << plat::ToUtf8(typed);
}

// While run serves a folder, what a user does in it reaches the cloud: files made, changed,
// renamed and moved, folders renamed and moved, a folder unpacked from an archive, a subtree
// deleted. The backup keeps what was deleted or renamed away: the cloud holds the local tree.
TEST_F(MgrBackupLive, ChangesWhileServingReachTheCloud) {
  const std::string root = files_.File("live");
  Write(root + "/keep.txt", "keep");
  Write(root + "/a/old.txt", "old");
  Write(root + "/a/edit.txt", "first");
  Write(root + "/b/gone/x.txt", "x");
  Bind(root);
  Background run(Command({"run"}), files_.File("live.out"));
  ASSERT_TRUE(AwaitCovered(root));

  const std::string source = files_.File("archive");
  for (int i = 0; i < 200; ++i) Write(source + "/unpacked/f" + std::to_string(i) + ".bin", Bytes(1000 + i, i));
  ASSERT_EQ(support::RunProgram({"tar", "-C", source, "-cf", files_.File("a.tar"), "unpacked"}).exitCode, 0);
  Write(root + "/new file.txt", "new");
  Write(root + "/a/edit.txt", "second, longer");
  fs::rename(root + "/a/old.txt", root + "/a/renamed.txt");
  fs::create_directories(root + "/c");
  fs::rename(root + "/keep.txt", root + "/c/keep moved.txt");
  fs::rename(root + "/a", root + "/a2");
  fs::rename(root + "/c", root + "/a2/c");
  ASSERT_EQ(support::RunProgram({"tar", "-C", root, "-xf", files_.File("a.tar")}).exitCode, 0);
  fs::remove_all(root + "/b/gone");
  const auto last = std::chrono::steady_clock::now();
  ASSERT_TRUE(AwaitCovered(root));
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - last);
  std::printf("the cloud held the changes %lld s after the last one\n", static_cast<long long>(seconds.count()));
  Stop(run);
}

// A paused folder takes no task; what changed meanwhile goes up once it is resumed.
TEST_F(MgrBackupLive, ChangesMadeWhilePausedGoUpOnResume) {
  const std::string root = files_.File("paused");
  for (int i = 0; i < 20; ++i) Write(root + "/f" + std::to_string(i) + ".bin", Bytes(200000, i));
  Bind(root);
  Background run(Command({"run"}), files_.File("paused.out"));
  AwaitLine(run, "notice 4884 0 4 ");  // backing up
  const support::ProgramRun pause = Tool({"pause", root});
  EXPECT_EQ(pause.output, "paused " + root + "\n");
  EXPECT_NE(Tool({"list"}).output.find("paused "), std::string::npos);
  Write(root + "/made while paused.txt", "while paused");
  Write(root + "/f0.bin", "changed while paused");
  std::this_thread::sleep_for(std::chrono::seconds(5));  // the tracker's batch comes and is dropped
  const support::ProgramRun resume = Tool({"resume", root});
  EXPECT_EQ(resume.output, "resumed " + root + "\n");
  ASSERT_TRUE(AwaitCovered(root));
  Stop(run);
}

// A bound folder deleted in the cloud is made anew and filled again.
TEST_F(MgrBackupTool, CloudFolderDeletedIsMadeAnew) {
  const std::string root = files_.File("recreated");
  Write(root + "/one.txt", "one");
  Write(root + "/sub/two.txt", "two");
  Bind(root);
  {
    Background run(Command({"run"}), files_.File("recreate1.out"));
    ASSERT_TRUE(AwaitCovered(root));
    Stop(run);
  }
  const support::ProgramRun removed =
      support::RunProgram({plat::JoinPath(plat::ProgramDir(), "qs-disk"), emulator_->DemoAccount(),
                           emulator_->DemoPassword(), "rm", "recreated"});
  ASSERT_EQ(removed.exitCode, 0) << removed.output;
  ASSERT_TRUE(CloudTree("recreated").empty());
  Background run(Command({"run"}), files_.File("recreate2.out"));
  ASSERT_TRUE(AwaitCovered(root));
  Stop(run);
}

// A bound folder renamed away (an unmounted disk) stays bound; once it is back its changes
// go up. A run that starts while it is away reports it missing.
TEST_F(MgrBackupTool, MissingFolderStaysBoundAndComesBack) {
  const std::string root = files_.File("removable");
  const std::string away = files_.File("removable-away");
  Write(root + "/first.txt", "first");
  Bind(root);
  {
    Background run(Command({"run"}), files_.File("missing1.out"));
    ASSERT_TRUE(AwaitCovered(root));
    fs::rename(root, away);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    Write(away + "/made away.txt", "made while away");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    Stop(run);
  }
  Background run(Command({"run"}), files_.File("missing2.out"));
  AwaitLine(run, "notice 4886 0 ");
  EXPECT_NE(Tool({"list"}).output.find(root + "\n"), std::string::npos);
  fs::rename(away, root);
  Write(root + "/made back.txt", "made once back");
  EXPECT_TRUE(AwaitCovered(root));
  Stop(run);
}

// Unbinding stops the backup of a folder: its later changes stay local.
TEST_F(MgrBackupTool, UnboundFolderIsNoLongerBackedUp) {
  const std::string root = files_.File("unbound");
  Write(root + "/a.txt", "a");
  Bind(root);
  EXPECT_EQ(Tool({"bind", root}).exitCode, 1);
  const support::ProgramRun unbind = Tool({"unbind", root});
  EXPECT_EQ(unbind.output, "unbound " + root + "\n");
  EXPECT_EQ(Tool({"list"}).output.find(root), std::string::npos);
  EXPECT_EQ(Tool({"unbind", root}).exitCode, 1);
}

// The bytes of each file of the folder "killed" that the service took, by data requests in
// order: a request that starts elsewhere than where the ones before ended sent bytes again.
std::map<std::string, std::int64_t> SentParts(const std::string& log) {
  Json::Value entries;
  std::istringstream(log) >> entries;
  std::map<std::string, std::int64_t> sent;
  for (const Json::Value& entry : entries) {
    const std::string name = entry["name"].asString();
    if (!name.starts_with("part")) continue;
    EXPECT_EQ(entry["start"].asInt64(), sent[name]) << name << ": bytes sent again";
    sent[name] += entry["bytes"].asInt64();
  }
  return sent;
}

// A run killed (SIGKILL) once some files went up and others are under way: the next run
// sends the rest from what the service holds (a data request cut off by the kill leaves
// the service what arrived) and none of the finished files again.
TEST_F(MgrBackupLive, KilledRunResumesWithoutSendingAFileTwice) {
  LimitUploads(256);
  const std::string root = files_.File("killed");
  const auto size = [](int i) { return static_cast<std::int64_t>(i + 1) * 400000; };
  for (int i = 0; i < 6; ++i) Write(root + "/part" + std::to_string(i) + ".bin", Bytes(size(i), 100 + i));
  const auto finished = [&](const std::map<std::string, std::int64_t>& sent) {
    int count = 0;
    for (int i = 0; i < 6; ++i) {
      auto it = sent.find("part" + std::to_string(i) + ".bin");
      count += it != sent.end() && it->second == size(i) ? 1 : 0;
    }
    return count;
  };
  Bind(root);
  {
    Background run(Command({"run"}), files_.File("killed1.out"));
    ASSERT_TRUE(Eventually([&] { return finished(SentParts(emulator_->Hook("upload-log", ""))) >= 2; }));
    run.Signal(SIGKILL);
    run.Wait();
  }
  EXPECT_LT(finished(SentParts(emulator_->Hook("upload-log", ""))), 6) << "killed after the last upload";
  LimitUploads(-1);
  Background run(Command({"run"}), files_.File("killed2.out"));
  ASSERT_TRUE(AwaitCovered(root));
  Stop(run);
  EXPECT_EQ(finished(SentParts(emulator_->Hook("upload-log", ""))), 6);
}

// A run killed while a file goes up, the file then rewritten with other bytes and another
// size: the next run drops the interrupted upload and sends the file as it is now, and no
// task of the folder stays unfinished.
TEST_F(MgrBackupLive, FileChangedAfterAKilledUploadGoesUpAsItIsNow) {
  LimitUploads(64);
  const std::string root = files_.File("changed after kill");
  Write(root + "/file.bin", Bytes(4000000, 21));
  Bind(root);
  const std::string store = BackupStore(home_->File(""));
  ASSERT_FALSE(store.empty());
  const std::string underWay = "SELECT count(*) FROM T_BACKUP_TASK WHERE FILE_NAME = 'file.bin' AND TASK_ID != ''";
  {
    Background run(Command({"run"}), files_.File("changed1.out"));
    ASSERT_TRUE(Eventually([&] { return Query(store, underWay) == "1"; }));
    run.Signal(SIGKILL);
    run.Wait();
  }
  LimitUploads(-1);
  Write(root + "/file.bin", Bytes(3000000, 22));
  Background run(Command({"run"}), files_.File("changed2.out"));
  ASSERT_TRUE(AwaitCovered(root));
  AwaitLine(run, "notice 4884 0 1 100 ");  // done
  Stop(run);
  EXPECT_EQ(
      Query(store, "SELECT count(*) FROM T_BACKUP_TASK WHERE BACKUP_DIR = '" + root + "' AND TASK_STATE NOT IN (2, 6)"),
      "0");
}

}  // namespace
