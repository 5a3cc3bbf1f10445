/*
 * Runs the mgr-backup program against the emulator and checks that the cloud ends up holding the
 * local files. LocalTree and CloudTree bring both sides into the same form, Missing compares them,
 * and AwaitCovered polls both until no local item is missing or different. Items that only the
 * cloud has do not count, so files deleted locally may stay there. A test binds its folder, starts
 * the run command in the background, waits, and ends it with Stop.
 */
#include "MgrBackupSuite.h"

#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "Tool/FileMd5.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/WaitScale.h"

namespace mgrbackup {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Only whole 8-byte words are filled, so a size of 1003 gives 1000 random bytes and three zero
// bytes at the end. The same size and seed give the same bytes again.
std::string Bytes(std::size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint64_t word = random();
    std::memcpy(&bytes[i], &word, 8);
  }
  return bytes;
}

std::string Md5Of(const std::string& path) {
  std::wstring md5;
  GetFileMd5Hex(plat::FromUtf8(path), md5, nullptr);
  return plat::ToUtf8(md5);
}

Tree LocalTree(const std::string& root) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (name[0] == '.' || name == "Thumbs.db") {  // hidden, and left out by the file filter
      // Skipping the entry alone would still walk into a hidden folder and list files such as
      // .hidden/skip.txt under their ordinary names.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    const std::string relative = fs::relative(it->path(), root).string();
    if (it->is_directory()) {
      tree[relative] = {true, 0, ""};
    } else if (it->is_regular_file()) {
      tree[relative] = {false, static_cast<std::int64_t>(it->file_size()), Md5Of(it->path().string())};
    }
  }
  return tree;
}

std::string Missing(const Tree& local, const Tree& cloud) {
  std::string missing;
  int shown = 0;
  for (const auto& [path, item] : local) {
    auto it = cloud.find(path);
    if (it != cloud.end() && it->second == item) continue;
    if (++shown <= 5) missing += path + (it == cloud.end() ? " missing; " : " differs; ");
  }
  return missing;
}

// The condition is checked before the deadline, so it runs at least once; a slow check can make
// the wait longer than the limit.
bool Eventually(const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + support::Scaled(std::chrono::seconds(seconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return true;
}

std::string BackupStore(const std::string& home) {
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    if (entry.path().filename() == "autoBackup.db") return entry.path().string();
  }
  return {};
}

std::string Query(const std::string& store, const std::string& sql) {
  std::string answer = support::RunProgram({"sqlite3", store, sql}).output;
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

void MgrBackupSuite::SetUp() { ASSERT_TRUE(emulator_->Running()) << emulator_->Error(); }

std::vector<std::string> MgrBackupSuite::Command(std::vector<std::string> arguments) {
  // The program, account and password go in front, so {"bind", root} becomes mgr-backup, account,
  // password, bind, root.
  arguments.insert(arguments.begin(), {plat::JoinPath(plat::ProgramDir(), "mgr-backup"), emulator_->DemoAccount(),
                                       emulator_->DemoPassword()});
  return arguments;
}

support::ProgramRun MgrBackupSuite::Tool(std::vector<std::string> arguments) {
  return support::RunProgram(Command(std::move(arguments)));
}

Tree MgrBackupSuite::CloudTree(const std::string& name) {
  Json::Value entries;
  std::istringstream(emulator_->Hook("disk-tree", "account=" + emulator_->DemoAccount())) >> entries;
  Tree tree;
  // The slash keeps out the folder's own entry and folders whose names merely begin alike:
  // "killed/" does not match "killed big/large.bin".
  const std::string prefix = name + "/";
  for (const Json::Value& entry : entries) {
    const std::string path = entry["path"].asString();
    if (!path.starts_with(prefix)) continue;
    const bool folder = entry["folder"].asBool();
    tree[path.substr(prefix.size())] = {folder, folder ? 0 : entry["size"].asInt64(),
                                        folder ? "" : entry["digest"].asString()};
  }
  return tree;
}

bool MgrBackupSuite::AwaitCovered(const std::string& root, int seconds) {
  const std::string name = fs::path(root).filename().string();
  std::string last;
  const bool covered = Eventually(
      [&] {
        // Both trees are read anew at each poll because the files may still be changing; the last
        // difference is kept for the failure message.
        last = Missing(LocalTree(root), CloudTree(name));
        return last.empty();
      },
      seconds);
  EXPECT_TRUE(covered) << last;
  return covered;
}

// A failed ASSERT leaves only this function: the calling test is marked failed but carries on.
void MgrBackupSuite::Bind(const std::string& root) {
  const support::ProgramRun run = Tool({"bind", root});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(run.output, "bound " + root + "\n");
}

void MgrBackupSuite::AwaitLine(const support::Background& run, const std::string& text, int seconds) {
  EXPECT_TRUE(Eventually([&] { return run.Output().find(text) != std::string::npos; }, seconds))
      << "no \"" << text << "\" in:\n"
      << run.Output();
}

// The output is read after the wait so that it includes what the run prints while stopping, such
// as its "tasks" line.
std::string MgrBackupSuite::Stop(support::Background& run) {
  run.Signal(SIGINT);
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  if (::testing::Test::HasFailure()) std::printf("%s", run.Output().c_str());
  return run.Output();
}

// The value stays in the ini file until the next call, so tests that slow down a first run set -1
// before starting the second.
void MgrBackupSuite::LimitUploads(int kib) {
  const std::wstring config = plat::FromUtf8(home_->File("config/sdkconfig.ini"));
  ASSERT_TRUE(
      plat::WritePrivateProfileStringW(L"SDK", L"UploadLimitSpeed", std::to_wstring(kib).c_str(), config.c_str()));
}

}  // namespace mgrbackup
