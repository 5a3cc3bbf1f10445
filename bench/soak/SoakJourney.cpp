// A session of the real client for memory over time: the demo account signed in on the
// file-manager page, a round every few minutes of what a user does there (a file with CJK
// and emoji in its name dropped on the view, from 1 KiB to 50 MiB, renamed, downloaded and,
// some rounds later, deleted; a change made behind the client's back and pushed; the views
// switched, a category and a search; the service's web page opened), while the client's
// resident memory, descriptors, threads and runtime folder are sampled. Optionally the
// client runs under a heap profiler.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "BenchOptions.h"
#include "FileViewJourney.h"
#include "Sampler.h"
#include "SoakOptions.h"
#include "SoakReport.h"
#include "support/TempHome.h"

namespace journey {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kWork = "长跑 工作区_😀%";
const std::string kOutside = "外部 变更_🌏 50%.txt";
// The rounds a file stays in the cloud before the soak deletes it: the folder keeps a few.
constexpr int kKept = 3;
constexpr auto kCloudBound = 120s;
const char* const kCategories[] = {"PicRadioBox", "videoRadioBox", "MusicRadioBox", "DocRadioBox", "OtherRadioBox"};

std::string Padded(int round) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", round);
  return text;
}

// What a round drops: its first letters find it in the view.
struct Dropped {
  std::string name;     // as dropped
  std::string renamed;  // after the rename (the extension kept)
  std::string bytes;
  std::string digest;
};

// How long a transfer of the bytes may take: a minute and 4 s a MiB.
std::chrono::milliseconds TransferBound(std::size_t bytes) {
  return 60s + std::chrono::seconds(4 * (bytes >> 20));
}

class SoakJourney : public FileViewJourney {
 protected:
  void TearDown() override {
    sampler_.reset();
    EndClient();
    FileViewJourney::TearDown();
  }

  // The client's own process: the launcher's child when a profiler runs it.
  pid_t ClientPid() {
    if (clientPid_ > 0 && ::kill(clientPid_, 0) == 0) return clientPid_;
    clientPid_ = -1;
    for (const pid_t pid : Client().ProcessesOfHome()) {
      if (support::ReadFile("/proc/" + std::to_string(pid) + "/comm") == "Orvanemgr\n") clientPid_ = pid;
    }
    return clientPid_;
  }

  void StartSampling() {
    const soak::SoakOptions& options = soak::Options();
    if (!options.profiler.empty()) Client().RunUnder(soak::ProfilerLauncher(options));
    for (const std::string& setting : options.clientEnvironment) Client().AddEnvironment(setting);
    sampler_ = std::make_unique<soak::Sampler>([this] { return ClientPid(); }, Home() + "/runtime",
                                               options.out + "/samples.csv", std::chrono::seconds(options.sampleSeconds));
  }

  // Ends the client as a session's end does, so that a profiler writes its data: the
  // client first, then its launcher.
  void EndClient() {
    const pid_t pid = ClientPid();
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      if (!WaitUntil([&] { return ::kill(pid, 0) != 0; }, 60s)) ::kill(pid, SIGKILL);
    }
    if (!soak::Options().profiler.empty() && !Client().WaitForExit(1800s)) {
      std::cerr << "the profiler did not end within 30 minutes\n";
    }
  }

  void MakeWork() {
    workId_ = DemoCloud().MakeFolder(kWork);
    ASSERT_FALSE(workId_.empty());
    ASSERT_FALSE(DemoCloud().PutFile(kWork + "/" + kOutside, "0\n").empty());
    // Each category lists something.
    for (const char* name : {"旅行 视频_1%.mp4", "歌曲 一_50%.mp3", "压缩 包_9%.zip"}) {
      ASSERT_FALSE(DemoCloud().PutFile(kWork + "/" + name, std::string(name) + "\n").empty());
    }
    std::filesystem::create_directories(local_.File("下载 📥"));
  }

  // Counts a step's outcome and says so when it failed.
  void Note(const std::string& step, bool ok) {
    ++steps_[step].first;
    if (ok) return;
    ++steps_[step].second;
    Shot("failed-" + step);
    std::cerr << "round " << round_ << ": " << step << " failed\n";
  }

  // The work folder open, whatever the last round left open (a category, a search).
  bool OpenWork() {
    DismissPushes();
    ClickElement(PageElement(Main(), "AllFileRadioBox"));
    if (WaitForSegments("root", 1).empty()) return false;
    return OpenItem("长跑", "work") && !WaitForSegments("work-path", 2).empty();
  }

  Dropped MakeLocalFile() {
    static const std::size_t kSizes[] = {std::size_t{1} << 10, 0, std::size_t{4} << 20, std::size_t{16} << 20,
                                         std::size_t{50} << 20};
    const std::size_t size = kSizes[round_ % std::size(kSizes)];
    Dropped file;
    const bool picture = size == 0;
    const std::string extension = picture ? ".png" : ".txt";
    file.name = "轮" + Padded(round_) + " 文件 😀_%" + extension;
    file.renamed = "改" + Padded(round_) + " 名字 🎉" + extension;
    file.bytes = picture ? PngBytes(1200, 900, {40 * (round_ % 6), 120, 200}) : SeededBytes(size, round_);
    file.digest = Cloud::Md5(file.bytes);
    support::WriteFile(local_.File(file.name), file.bytes);
    return file;
  }

  bool InCloud(const std::string& name, const std::string& digest, std::chrono::milliseconds bound) {
    return WaitUntil(
        [&] {
          const auto tree = DemoCloud().Tree();
          const auto it = tree.find(kWork + "/" + name);
          return it != tree.end() && it->second.digest == digest;
        },
        bound);
  }

  bool Drop(const Dropped& file) {
    const Rect view = View();
    const bool taken = Screen().DropFiles({local_.File(file.name)}, view.right - 80, view.bottom - 40);
    const bool arrived = taken && InCloud(file.name, file.digest, TransferBound(file.bytes.size()));
    std::filesystem::remove(local_.File(file.name));
    return arrived;
  }

  // The cloud's name of the round's file now: renamed, or as dropped when the rename failed
  // (typing found another item); the first letters the view finds it by.
  const std::string& NameOf(int round) const { return names_.at(round); }
  std::string BeginningOf(int round) const { return NameOf(round).substr(0, NameOf(round).find(' ')); }

  bool Rename(const Dropped& file) {
    if (!SelectByName(BeginningOf(round_), "rename-selected")) return false;
    Screen().Key({"F2"});
    Screen().Type(file.renamed.substr(0, file.renamed.rfind('.')));
    Screen().Key({"Return"});
    if (!InCloud(file.renamed, file.digest, kCloudBound)) return false;
    names_[round_] = file.renamed;
    return true;
  }

  bool Download(const Dropped& file) {
    if (!SelectByName(BeginningOf(round_), "download-selected")) return false;
    ClickElement(PageElement(Main(), "DownLoadBtn"));
    const std::string path = local_.File("下载 📥/" + NameOf(round_));
    const bool arrived = WaitForLocalFile(path, file.bytes, TransferBound(file.bytes.size()));
    std::filesystem::remove(path);
    return arrived;
  }

  bool Delete(int round) {
    if (!SelectByName(BeginningOf(round), "delete-selected")) return false;
    const std::vector<std::string> before = Screen().VisibleWindowIds();
    Screen().Key({"Delete"});
    if (!Screen().WaitForNewWindow(before, [](const WindowBox& w) { return w.title == "Tessaly管家"; }, 30s)) {
      return false;
    }
    Screen().Key({"Return"});
    return WaitUntil(
        [&] {
          for (const auto& [path, entry] : DemoCloud().Tree()) {
            if (path.starts_with(kWork + "/" + BeginningOf(round))) return false;
          }
          return true;
        },
        kCloudBound);
  }

  // A new version of a file made behind the client's back, and the folder's change pushed.
  bool ChangeOutside() {
    if (DemoCloud().PutFile(kWork + "/" + kOutside, std::to_string(round_) + "\n").empty()) return false;
    const std::string reached =
        Service().Hook("push-event", "account=" + Service().DemoAccount() + "&path=%2F" + workId_);
    return reached.find("\"sessions\": 1") != std::string::npos;
  }

  // The view switched between the icon grid and the detail list.
  void Switch() {
    SwitchView();
    detail_ = !detail_;
  }

  // True once the view lists an item: a row of the detail list, a tile of the grid.
  bool Listed(const std::string& step) {
    if (!detail_) return !WaitForTiles(Main(), 1).empty();
    return !ShotWhen(step, [this](const ScreenPicture& picture) { return ListedRows(picture) >= 1; }).empty();
  }

  bool Category() {
    ClickElement(PageElement(Main(), kCategories[round_ % std::size(kCategories)]));
    return Listed("category");
  }

  bool Search() {
    ClickElement(PageElement(Main(), "SearchEditCtrl"));
    Screen().Key({"ctrl+a", "BackSpace"});
    Screen().Type("改");
    Screen().Key({"Return"});
    return Listed("search");
  }

  // "打开Tessaly网页版": the desktop is asked to open one more page.
  bool OpenServicePage() {
    const std::size_t before = Client().OpenedByDesktop().size();
    if (!ChooseMainMenuRow(Main(), mainmenu::kOpenWeb)) return false;
    return WaitUntil([&] { return Client().OpenedByDesktop().size() > before; }, 30s);
  }

  void Round() {
    sampler_->SetRound(round_);
    Note("open-folder", OpenWork());
    Switch();
    const Dropped file = MakeLocalFile();
    names_[round_] = file.name;
    Note("drop", Drop(file));
    Note("rename", Rename(file));
    Note("download", Download(file));
    if (round_ >= kKept) Note("delete", Delete(round_ - kKept));
    Note("outside-change", ChangeOutside());
    Note("category", Category());
    Note("search", Search());
    Note("service-page", OpenServicePage());
  }

  void Report() {
    const std::vector<soak::ProcessSample> samples = sampler_->Samples();
    std::ofstream text(soak::Options().out + "/report.txt");
    for (std::ostream* out : {static_cast<std::ostream*>(&std::cout), static_cast<std::ostream*>(&text)}) {
      *out << "rounds: " << round_ << ", steps (failed / done):";
      for (const auto& [step, counts] : steps_) *out << ' ' << step << ' ' << counts.second << '/' << counts.first;
      *out << '\n';
      soak::PrintReport(*out, samples, 5);
    }
  }

  std::unique_ptr<soak::Sampler> sampler_;
  std::map<std::string, std::pair<int, int>> steps_;  // done, failed
  std::map<int, std::string> names_;                  // by round
  std::string workId_;
  int round_ = 0;
  bool detail_ = false;  // the view shows the detail list, not the icon grid
  pid_t clientPid_ = -1;
  support::TempDir local_;
};

// Rounds until the soak's minutes are over, each started on its own beat.
TEST_F(SoakJourney, Session) {
  const soak::SoakOptions& options = soak::Options();
  MakeWork();
  StartSampling();
  OpenFiles();
  ASSERT_TRUE(SetDownloadFolder(local_.File("下载 📥")));
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::minutes(options.minutes);
  for (Clock::time_point next = start; next < end; next += std::chrono::seconds(options.roundSeconds)) {
    std::this_thread::sleep_until(next);
    Round();
    std::cout << "round " << round_ << " done at " << bench::SecondsSince(start) / 60 << " min" << std::endl;
    ++round_;
  }
  std::this_thread::sleep_until(end);
  sampler_->Stop();
  Report();
  for (const auto& [step, counts] : steps_) EXPECT_EQ(counts.second, 0) << step << " failed";
}

}  // namespace
}  // namespace journey
