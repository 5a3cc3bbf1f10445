#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include <sstream>

#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/Background.h"
#include "support/EmulatorSuite.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/WaitScale.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

constexpr auto kGenerousWait = std::chrono::seconds(90);

std::string Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string Md5(const std::string& path) {
  const support::ProgramRun run = support::RunProgram({"md5sum", path});
  return run.exitCode == 0 ? run.output.substr(0, 32) : "unreadable " + path;
}

// True once done holds, asked every 50 ms; false after the bound.
bool Eventually(const std::function<bool()>& done, std::chrono::seconds bound = kGenerousWait) {
  const auto deadline = std::chrono::steady_clock::now() + support::Scaled(bound);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The id a queued line starts with; 0 for another output.
int QueuedId(const support::ProgramRun& run) {
  std::smatch match;
  static const std::regex line("^([0-9]+) [a-z-]+ waiting 0 [0-9]+ .*\n$");
  return run.exitCode == 0 && std::regex_match(run.output, match, line) ? std::stoi(match[1]) : 0;
}

// The last line of item id in a listing or a run's output; empty when it has none.
std::string LineOf(const std::string& output, int id) {
  const std::string start = std::to_string(id) + " ";
  std::string last;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end - at);
    if (line.rfind(start, 0) == 0) last = line;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return last;
}

// The files below root (paths relative to it), with their digests.
void Digests(const std::string& root, const std::string& relative, std::map<std::string, std::string>* digests) {
  DIR* dir = opendir((root + "/" + relative).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    struct stat info {};
    if (::stat((root + "/" + path).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      Digests(root, path, digests);
    } else {
      (*digests)[path] = Md5(root + "/" + path);
    }
  }
  closedir(dir);
}

// mgr-transfer as a user runs it, against an emulator of the suite's own: ORVANEMGR_HOME
// prepared by its --client-home, the demo account. The queue and the cloud carry over from
// test to test, as a user's do from command to command.
class MgrTransferTool : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() { StartWithClientHome(); }
  void SetUp() override { ASSERT_TRUE(emulator_->Running()) << emulator_->Error(); }

  static std::vector<std::string> Command(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {plat::JoinPath(plat::ProgramDir(), "mgr-transfer"),
                                         emulator_->DemoAccount(), emulator_->DemoPassword()});
    return arguments;
  }
  static support::ProgramRun Run(std::vector<std::string> arguments) {
    return support::RunProgram(Command(std::move(arguments)));
  }
  static support::ProgramRun Disk(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {plat::JoinPath(plat::ProgramDir(), "qs-disk"), emulator_->DemoAccount(),
                                         emulator_->DemoPassword()});
    return support::RunProgram(arguments);
  }
  // Queues the command's item; its id, 0 when it was not queued.
  static int Queue(std::vector<std::string> arguments) {
    const support::ProgramRun run = Run(std::move(arguments));
    EXPECT_NE(QueuedId(run), 0) << run.exitCode << " " << run.output;
    return QueuedId(run);
  }

  support::TempDir files_;
};

// A file and a folder tree go up into a cloud folder and come down again into another local
// folder: each downloaded file has the digest of the one sent.
TEST_F(MgrTransferTool, UploadAndDownloadFilesAndTrees) {
  support::WriteFile(files_.File("single.bin"), Pattern(700000, 1));
  ASSERT_EQ(::mkdir(files_.File("album").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(files_.File("album/inner").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(files_.File("album/inner/deepest").c_str(), 0755), 0);
  support::WriteFile(files_.File("album/cover.bin"), Pattern(300000, 2));
  support::WriteFile(files_.File("album/inner/track.bin"), Pattern(120000, 3));
  support::WriteFile(files_.File("album/inner/deepest/note.txt"), "a few words\n");
  support::WriteFile(files_.File("album/inner/empty.txt"), "");
  ASSERT_EQ(Disk({"mkdir", "Sent"}).exitCode, 0);

  const int file = Queue({"upload", files_.File("single.bin"), "Sent"});
  const int tree = Queue({"upload", files_.File("album/"), "/Sent/"});
  const support::ProgramRun sent = Run({"run"});
  EXPECT_EQ(sent.exitCode, 0) << sent.output;
  EXPECT_THAT(LineOf(sent.output, file), MatchesRegex("[0-9]+ upload-file done 700000 700000 .*/single.bin"));
  EXPECT_THAT(sent.output, HasSubstr(std::to_string(tree) + " upload-folder done 420012 420012 "));
  EXPECT_THAT(Disk({"tree"}).output, HasSubstr("  Sent/\n    album/\n"));

  support::TempDir back;
  Queue({"download", "Sent/single.bin", back.Path()});
  Queue({"download", "Sent/album", back.Path()});
  const support::ProgramRun fetched = Run({"run"});
  EXPECT_EQ(fetched.exitCode, 0) << fetched.output;
  EXPECT_EQ(Md5(back.File("single.bin")), Md5(files_.File("single.bin")));
  std::map<std::string, std::string> original;
  std::map<std::string, std::string> copy;
  Digests(files_.File("album"), "", &original);
  Digests(back.File("album"), "", &copy);
  EXPECT_EQ(original.size(), 4u);
  EXPECT_EQ(copy, original);
}

// Pause, resume and delete by id and for all, as list shows them; run works only what waits
// and leaves a paused item as it is.
TEST_F(MgrTransferTool, ListPauseResumeDelete) {
  for (const char* name : {"one.bin", "two.bin", "three.bin"}) support::WriteFile(files_.File(name), Pattern(50000, 4));
  const int one = Queue({"upload", files_.File("one.bin"), "/"});
  const int two = Queue({"upload", files_.File("two.bin"), "/"});
  const int three = Queue({"upload", files_.File("three.bin"), "/"});
  EXPECT_THAT(LineOf(Run({"list"}).output, two), MatchesRegex("[0-9]+ upload-file waiting 0 50000 .*/two.bin"));

  EXPECT_THAT(Run({"pause", std::to_string(one)}).output, HasSubstr(" upload-file paused 0 50000 "));
  EXPECT_EQ(Run({"delete", std::to_string(two)}).exitCode, 0);
  EXPECT_EQ(Run({"pause", "all"}).exitCode, 0);
  std::string listing = Run({"list"}).output;
  EXPECT_THAT(LineOf(listing, one), HasSubstr(" paused "));
  EXPECT_EQ(LineOf(listing, two), "");
  EXPECT_THAT(LineOf(listing, three), HasSubstr(" paused "));

  EXPECT_THAT(Run({"resume", std::to_string(three)}).output, HasSubstr(" upload-file waiting 0 50000 "));
  const support::ProgramRun first = Run({"run"});
  EXPECT_EQ(first.exitCode, 0) << first.output;
  listing = Run({"list"}).output;
  EXPECT_THAT(LineOf(listing, one), HasSubstr(" paused "));
  EXPECT_THAT(LineOf(listing, three), HasSubstr(" done 50000 50000 "));

  EXPECT_EQ(Run({"resume", "all"}).exitCode, 0);
  EXPECT_EQ(Run({"run"}).exitCode, 0);
  EXPECT_THAT(LineOf(Run({"list"}).output, one), HasSubstr(" done 50000 50000 "));
}

// What cannot be done is refused with its own exit status and the queue is left alone;
// nothing runs on a failed sign-in.
TEST_F(MgrTransferTool, Refusals) {
  support::WriteFile(files_.File("kept.bin"), "kept");
  const std::string before = Run({"list"}).output;
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{"upload", files_.File("missing.bin"), "/"}, 1},
      {{"upload", files_.File("kept.bin"), "no/such/folder"}, 1},
      {{"upload", files_.File("kept.bin"), "hello.txt"}, 1},
      {{"download", "no/such/file", files_.Path()}, 1},
      {{"download", "hello.txt", files_.File("missing-folder")}, 1},
      {{"download", "/", files_.Path()}, 1},
      {{"pause", "999"}, 1},
      {{"resume", "999"}, 1},
      {{"delete", "999"}, 1},
      {{"pause", "first"}, 2},
      {{"delete", "all"}, 2},
      {{"run", "now"}, 2},
      {{"frobnicate"}, 2},
  };
  for (const Case& c : cases) {
    const support::ProgramRun result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << " " << c.arguments.back();
    EXPECT_EQ(result.output, "") << c.arguments[0];
  }
  EXPECT_EQ(Run({"list"}).output, before);
  const support::ProgramRun wrong = support::RunProgram(
      {plat::JoinPath(plat::ProgramDir(), "mgr-transfer"), emulator_->DemoAccount(), "wrong-password", "list"});
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_EQ(wrong.output, "");
}

// A failed item makes run end with 3 and shows its reason, there and in list, as long as
// it is left failed; resume stores the retry, which the next run carries out.
TEST_F(MgrTransferTool, FailedItemsAreReportedAndResumed) {
  const std::string path = files_.File("gone.bin");
  support::WriteFile(path, Pattern(40000, 7));
  const int id = Queue({"upload", path, "/"});
  ASSERT_EQ(::unlink(path.c_str()), 0);
  const support::ProgramRun failed = Run({"run"});
  EXPECT_EQ(failed.exitCode, 3) << failed.output;
  const std::string reason = "  failed: " + path + ": 文件被删除或移走\n";
  EXPECT_THAT(LineOf(failed.output, id), HasSubstr(" upload-file failed "));
  EXPECT_THAT(failed.output, HasSubstr(reason));
  EXPECT_THAT(Run({"list"}).output, HasSubstr(std::to_string(id) + " upload-file failed 0 40000 " + path + "\n" + reason));
  const support::ProgramRun still = Run({"run"});
  EXPECT_EQ(still.exitCode, 3) << still.output;

  support::WriteFile(path, Pattern(40000, 7));
  EXPECT_THAT(Run({"resume", std::to_string(id)}).output, HasSubstr(" upload-file waiting "));
  EXPECT_THAT(LineOf(Run({"list"}).output, id), HasSubstr(" waiting "));
  const support::ProgramRun again = Run({"run"});
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_THAT(LineOf(Run({"list"}).output, id), HasSubstr(" done 40000 40000 "));
}

// An upload whose data the service refuses every time leaves no empty copy in the cloud:
// the entry its announcement made is deleted once the item failed.
TEST_F(MgrTransferTool, FailedUploadLeavesNoEmptyCopy) {
  const std::string path = files_.File("refused.bin");
  support::WriteFile(path, Pattern(30000, 8));
  const int id = Queue({"upload", path, "/"});
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Status("/lumoraApp/transfer/upload/*", 500).Always()));
  const support::ProgramRun failed = Run({"run"});
  ASSERT_TRUE(emulator_->Reset());
  EXPECT_EQ(failed.exitCode, 3) << failed.output;
  EXPECT_THAT(LineOf(failed.output, id), HasSubstr(" upload-file failed "));
  EXPECT_THAT(Disk({"tree"}).output, Not(HasSubstr("refused.bin")));
  EXPECT_EQ(Run({"delete", std::to_string(id)}).exitCode, 0);
}

using support::Background;

// The emulator with a client home of this suite's own, whose downloads are held to 256 KiB/s
// by the client's speed limit while a test wants a transfer to be under way.
class MgrTransferInterrupted : public MgrTransferTool {
 protected:
  static constexpr std::size_t kSize = 6000000;

  static void SetSpeedLimit(const wchar_t* kibPerSecond, const wchar_t* key = L"DownLoadLimitSpeed") {
    const std::wstring config = plat::FromUtf8(home_->File("config/sdkconfig.ini"));
    ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", key, kibPerSecond, config.c_str()));
  }

  struct SentPart {
    std::int64_t start = 0;
    std::int64_t bytes = 0;
    bool cut = false;
  };
  // The data requests the service took of uploads of the name (cut-off ones too), oldest first.
  static std::vector<SentPart> SentParts(const std::string& name) {
    Json::Value log;
    std::istringstream(emulator_->Hook("upload-log", "")) >> log;
    std::vector<SentPart> parts;
    for (const Json::Value& entry : log) {
      if (entry["name"].asString() == name && entry["kind"].asString() == "data") {
        parts.push_back({entry["start"].asInt64(), entry["bytes"].asInt64(), entry["cut"].asBool()});
      }
    }
    return parts;
  }

  // The range starts of the data requests of downloads, oldest first.
  static std::vector<std::string> DownloadRanges() {
    std::vector<std::string> ranges;
    for (const support::JournalEntry& entry : emulator_->Journal()) {
      if (entry.method == "GET" && entry.path.find("/transfer/download/") != std::string::npos) {
        ranges.push_back(entry.Header("Range"));
      }
    }
    return ranges;
  }

  // Waits until the progress of the run in the background shows item id (of kind) past done
  // bytes; the bytes it shows then, 0 when none came.
  static std::int64_t RunUntilPast(Background& run, int id, std::int64_t done, const char* kind = "download-file") {
    std::int64_t shown = 0;
    const std::regex progress(std::to_string(id) + " " + kind + " running ([0-9]+) ");
    Eventually([&] {
      const std::string output = run.Output();
      for (std::sregex_iterator at(output.begin(), output.end(), progress), end; at != end; ++at) {
        shown = std::stoll((*at)[1]);
      }
      return shown > done;
    });
    return shown > done ? shown : 0;
  }

  // The hidden temporary file of the download in folder: its size, -1 when there is none.
  static long long PartialSize(const std::string& folder) {
    long long size = -1;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
      struct stat info {};
      const std::string name = entry->d_name;
      if (name[0] == '.' && name != "." && name != ".." && ::stat((folder + "/" + name).c_str(), &info) == 0) {
        size = info.st_size;
      }
    }
    if (dir != nullptr) closedir(dir);
    return size;
  }
};

// A run stopped by SIGTERM ends cleanly with its own status, a run killed with SIGKILL ends
// at once; each time the next run goes on from the bytes already fetched (the data request
// asks for the rest), and the last one finishes the file with the cloud copy's digest.
// While a run works the queue, another process may list it but not change it.
TEST_F(MgrTransferInterrupted, StoppedAndKilledRunsResume) {
  support::WriteFile(files_.File("large.bin"), Pattern(kSize, 5));
  Queue({"upload", files_.File("large.bin"), "/"});
  ASSERT_EQ(Run({"run"}).exitCode, 0);
  SetSpeedLimit(L"64");  // slow enough to be caught running on a loaded machine
  support::TempDir target;
  const int id = Queue({"download", "large.bin", target.Path()});
  ASSERT_NE(id, 0);

  Background stopped(Command({"run"}), files_.File("stopped.out"));
  ASSERT_TRUE(stopped.Started());
  ASSERT_GT(RunUntilPast(stopped, id, 0), 0) << stopped.Output();
  EXPECT_THAT(LineOf(Run({"list"}).output, id), HasSubstr(" download-file running "));
  EXPECT_EQ(Run({"pause", "all"}).exitCode, 32);
  stopped.Signal(SIGTERM);
  const int status = stopped.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_THAT(LineOf(Run({"list"}).output, id), Not(HasSubstr(" done ")));
  const long long stoppedAt = PartialSize(target.Path());
  ASSERT_GT(stoppedAt, 0);

  Background killed(Command({"run"}), files_.File("killed.out"));
  ASSERT_GT(RunUntilPast(killed, id, stoppedAt), stoppedAt) << killed.Output();
  killed.Signal(SIGKILL);
  ASSERT_NE(killed.Wait(), -1);
  const long long partial = PartialSize(target.Path());
  EXPECT_GT(partial, 0);
  EXPECT_LT(partial, static_cast<long long>(kSize));

  SetSpeedLimit(nullptr);
  const support::ProgramRun finished = Run({"run"});
  EXPECT_EQ(finished.exitCode, 0) << finished.output;
  EXPECT_THAT(LineOf(Run({"list"}).output, id), HasSubstr(" done 6000000 6000000 "));
  EXPECT_EQ(Md5(target.File("large.bin")), Md5(files_.File("large.bin")));
  EXPECT_EQ(PartialSize(target.Path()), -1);

  const std::vector<std::string> ranges = DownloadRanges();
  ASSERT_GE(ranges.size(), 3u);
  EXPECT_EQ(ranges.front(), "bytes=0-5999999");
  // Each resume asks only for what the temporary file lacks.
  long long lastStart = 1;
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(ranges[i], match, std::regex("bytes=([0-9]+)-5999999"))) << ranges[i];
    const long long start = std::stoll(match[1]);
    EXPECT_GE(start, lastStart);
    lastStart = start;
  }
  EXPECT_EQ(lastStart, partial);
}

// A large upload killed (SIGKILL) part-way: the service keeps what arrived, and the next run
// asks it what it holds and sends only the rest, from a range past 0. The cloud file is the
// local one, byte for byte.
TEST_F(MgrTransferInterrupted, KilledUploadGoesOnFromTheBytesTheServiceHolds) {
  constexpr std::int64_t kLarge = 48 << 20;
  const std::string path = files_.File("killed upload.bin");
  support::WriteFile(path, Pattern(kLarge, 9));
  const int id = Queue({"upload", path, "/"});
  ASSERT_NE(id, 0);
  SetSpeedLimit(L"8192", L"UploadLimitSpeed");
  {
    Background killed(Command({"run"}), files_.File("killed-upload.out"));
    ASSERT_GT(RunUntilPast(killed, id, 12 << 20, "upload-file"), 0) << killed.Output();
    killed.Signal(SIGKILL);
    ASSERT_NE(killed.Wait(), -1);
  }
  std::vector<SentPart> parts;
  ASSERT_TRUE(Eventually([&] {
    parts = SentParts("killed upload.bin");
    return !parts.empty();
  })) << "the service did not see the body end";
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_TRUE(parts[0].cut);
  const std::int64_t held = parts[0].bytes;
  EXPECT_GE(held, 8 << 20) << "the kill came past 12 MiB sent";
  EXPECT_LT(held, kLarge);

  SetSpeedLimit(nullptr, L"UploadLimitSpeed");
  const support::ProgramRun finished = Run({"run"});
  EXPECT_EQ(finished.exitCode, 0) << finished.output;
  EXPECT_THAT(LineOf(Run({"list"}).output, id), HasSubstr(" done 50331648 50331648 "));
  parts = SentParts("killed upload.bin");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].start, held) << "the resume starts where the service's bytes end";
  EXPECT_EQ(parts[1].bytes, kLarge - held) << "only the rest is sent again";
  EXPECT_FALSE(parts[1].cut);
  support::TempDir back;
  ASSERT_EQ(Disk({"get", "killed upload.bin", back.File("copy.bin")}).exitCode, 0);
  EXPECT_EQ(Md5(back.File("copy.bin")), Md5(path));
}

}  // namespace
