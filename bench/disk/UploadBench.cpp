// Times the upload of many small files and of one big file through the transfer class --
// each file announced with pcUploadFileRequest, then its bytes sent to the address the
// service gave, one request after the other -- and the same requests sent by the curl tool
// (one process per phase, reusing its connection) to the same emulator in the same run.
// Prints files per second, MB/s (10^6 bytes), the ratios, and the processor time and
// context switches of the client and the processor time of the emulator per small file,
// which tell who limits that case. What this process does for curl between its runs (the
// bodies, the config files with the class's header lines, the replies read back) is taken
// out of curl's time and printed apart. The sides take turns within each repetition, each
// opening one in turn; every figure is printed as min / median / max over the
// repetitions, each ratio from the runs of one repetition.
//
//   bench_qs_upload [--files=N] [--small-kib=K] [--big-mib=M] [--repetitions=R]
//   (defaults 2000 files of 4 KiB, one file of 1024 MiB, 3 repetitions)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "Preparation.h"
#include "ProcessCost.h"
#include "ServiceBench.h"
#include "Spread.h"
#include "Usage.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/task/TaskInfo.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAccount[] = "13922223333";
constexpr char kToken[] = "bench-token";
constexpr wchar_t kRoot[] = L"00019700101000000001";
constexpr char kAnnouncePath[] = "/lumoraApp/devapp/IUploadAndDownload";

using Options = bench::TransferSizes;

// One file to upload: its local path and its name in the cloud.
struct Upload {
  std::string path;
  std::wstring name;
  std::uint64_t size = 0;
};

// What one run cost: wall time, the client's processor time and context switches (this
// process, or the curl processes), the emulator's processor time.
struct Cost {
  bool ok = false;
  double seconds = 0;
  bench::Usage client;
  double emulatorCpu = 0;
  bench::Preparation::Spent preparation;  // curl's side: this process's, not in its figures
};

struct Setup {
  Options options;
  support::TempHome home;
  support::TempDir files;
  std::unique_ptr<support::Emulator> emulator;
  pid_t emulatorPid = -1;
  std::vector<Upload> small[2];  // [0] ours, [1] curl: different bodies, never held already
  Upload big[2];
  std::vector<std::pair<std::string, std::string>> serviceHeaders;  // the class's, for curl
  std::string announceTemplate;                                     // the class's body, for curl
  int repetitions = 3;
  // What this process does between curl's runs (bodies, configs, the replies read back):
  // counted apart, in neither side's figures.
  mutable bench::Preparation curlPreparation;
};

// --- The service and the files ---

// The account with its token, and the classes initialised with it; after every state reset.
void SignIn(const Setup& s) {
  bench::AdminHook(*s.emulator, std::string("disk-account?account=") + kAccount + "&token=" + kToken);
  CAas::SetTokenInfo(plat::FromUtf8(kAccount), plat::FromUtf8(kToken), L"bench-device");
}

bool MakeFiles(Setup& s) {
  for (int side = 0; side < 2; ++side) {
    const std::string prefix = side == 0 ? "ours" : "curl";
    for (int i = 0; i < s.options.files; ++i) {
      Upload up{s.files.File(prefix + "-" + std::to_string(i) + ".bin"),
                plat::FromUtf8(prefix + "-" + std::to_string(i) + ".bin"), s.options.smallBytes};
      if (!bench::WriteBenchFile(up.path, up.size, static_cast<unsigned>(side * 100000 + i))) return false;
      s.small[side].push_back(up);
    }
    s.big[side] = {s.files.File(prefix + "-big.bin"), plat::FromUtf8(prefix + "-big.bin"), s.options.bigBytes};
    if (!bench::WriteBenchFile(s.big[side].path, s.big[side].size, static_cast<unsigned>(side + 7))) return false;
  }
  return true;
}

// --- Our client: the transfer class and the engine ---

tagPcUploadFileRequestParam Announcement(const Upload& up) {
  tagUploadContentInfo info;
  info.contentName = up.name;
  info.contentSize = std::to_wstring(up.size);
  tagPcUploadFileRequestParam param;
  param.ownerMSISDN = plat::FromUtf8(kAccount);
  param.fileCount = L"1";
  param.totalSize = info.contentSize;
  param.uploadContentList = {info};
  param.parentCatalogID = kRoot;
  param.manualRename = L"2";
  return param;
}

std::wstring DataHeader(const Upload& up, const std::wstring& taskId) {
  tagMakeUploadFileHttpHeaderParam param;
  param.account = plat::FromUtf8(kAccount);
  param.fileName = up.name;
  param.rangeType = L"0";
  param.rangeStart = L"0";
  param.rangeEnd = std::to_wstring(up.size - 1);
  param.contentSize = std::to_wstring(up.size);
  param.contentLength = param.contentSize;
  param.uploadTaskID = taskId;
  tagMakeUploadFileHttpHeaderRet ret;
  CIUploadAndDownload::MakeUploadFileHttpHeader(param, ret);
  return ret.strHeader;
}

struct Announced {
  std::wstring url;
  std::wstring taskId;
};

bool AnnounceAll(const std::vector<Upload>& uploads, std::vector<Announced>* announced) {
  for (const Upload& up : uploads) {
    tagPcUploadFileRequestRet ret;
    if (CIUploadAndDownload::PcUploadFileRequest(Announcement(up), ret, false) != 0) return false;
    announced->push_back({ret.redirectionUrl, ret.uploadTaskID});
  }
  return true;
}

bool SendAll(const std::vector<Upload>& uploads, const std::vector<Announced>& announced) {
  for (std::size_t i = 0; i < uploads.size(); ++i) {
    tagTaskInfo task(plat::FromUtf8(uploads[i].path), 0, 1, 128);
    task.m_strUrl = announced[i].url;
    task.m_strHeader = DataHeader(uploads[i], announced[i].taskId);
    if (CHttpX::AsyncUploadHttpFile(&task) != 0) return false;
    task.WaitFinished(plat::INFINITE);
    if ((task.GetState() & STATUS_SUCC) == 0) return false;
  }
  return true;
}

bool OursUpload(const std::vector<Upload>& uploads) {
  std::vector<Announced> announced;
  return AnnounceAll(uploads, &announced) && SendAll(uploads, announced);
}

// --- curl: the same requests from config files, one curl process per phase ---

std::string AnnounceBody(const Setup& s, const Upload& up) {
  std::string body = bench::ReplaceElement(s.announceTemplate, "contentName", plat::ToUtf8(up.name));
  body = bench::ReplaceElement(body, "contentSize", std::to_string(up.size));
  return bench::ReplaceElement(body, "totalSize", std::to_string(up.size));
}

// Phase 1: every announcement, its body in the config; the replies land in files beside
// the uploads.
std::string AnnounceConfig(const Setup& s, const std::vector<Upload>& uploads) {
  std::ostringstream config;
  for (std::size_t i = 0; i < uploads.size(); ++i) {
    if (i > 0) config << "next\n";
    config << bench::CurlTransferOptions(*s.emulator)
           << "compressed\nurl = " << bench::CurlQuoted(s.emulator->HttpsBase() + kAnnouncePath) << "\n";
    for (const auto& [name, value] : s.serviceHeaders)
      config << "header = " << bench::CurlQuoted(name + ": " + value) << "\n";
    config << "data-binary = " << bench::CurlQuoted(AnnounceBody(s, uploads[i]))
           << "\noutput = " << bench::CurlQuoted(uploads[i].path + ".reply.xml") << "\n";
  }
  return config.str();
}

// Phase 2: every data request, streamed from its file with the class's header lines.
std::string SendConfig(const Setup& s, const std::vector<Upload>& uploads, const std::vector<Announced>& announced) {
  std::ostringstream config;
  for (std::size_t i = 0; i < uploads.size(); ++i) {
    if (i > 0) config << "next\n";
    config << bench::CurlTransferOptions(*s.emulator) << "url = " << bench::CurlQuoted(plat::ToUtf8(announced[i].url))
           << "\nrequest = \"POST\"\n";
    std::istringstream lines(plat::ToUtf8(DataHeader(uploads[i], announced[i].taskId)));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) config << "header = " << bench::CurlQuoted(line) << "\n";
    }
    config << "header = \"Expect:\"\nupload-file = " << bench::CurlQuoted(uploads[i].path)
           << "\noutput = \"/dev/null\"\n";
  }
  return config.str();
}

bool CurlUpload(const Setup& s, const std::vector<Upload>& uploads) {
  const std::string announce = s.files.File("announce.curl");
  {
    const bench::Preparation::Scope preparing(s.curlPreparation);
    std::ofstream(announce) << AnnounceConfig(s, uploads);
  }
  if (!bench::RunCurlConfig(announce).ok) return false;
  const std::string send = s.files.File("send.curl");
  {
    const bench::Preparation::Scope preparing(s.curlPreparation);
    std::vector<Announced> announced;
    for (const Upload& up : uploads) {
      const std::string reply = bench::ReadText(up.path + ".reply.xml");
      announced.push_back({plat::FromUtf8(bench::ElementText(reply, "redirectionUrl")),
                           plat::FromUtf8(bench::ElementText(reply, "uploadTaskID"))});
      if (announced.back().url.empty()) return false;
    }
    std::ofstream(send) << SendConfig(s, uploads, announced);
  }
  return bench::RunCurlConfig(send).ok;
}

// The class's announcement as it went out, with its header lines: the template of curl's.
bool CaptureTemplate(Setup& s) {
  if (!OursUpload({s.small[0][0]})) return false;
  for (const support::JournalEntry& entry : s.emulator->Journal()) {
    if (entry.path != kAnnouncePath) continue;
    s.announceTemplate = entry.body;
    s.serviceHeaders = bench::ServiceHeaders(entry);
  }
  return !s.announceTemplate.empty();
}

// --- Runs ---

using Run = bool (*)(const Setup& s, bool big);

bool OursRun(const Setup& s, bool big) { return OursUpload(big ? std::vector<Upload>{s.big[0]} : s.small[0]); }

bool CurlRun(const Setup& s, bool big) { return CurlUpload(s, big ? std::vector<Upload>{s.big[1]} : s.small[1]); }

Cost Measure(const Setup& s, Run run, bool big) {
  const bool curl = run == &CurlRun;
  // Ours: the whole process, whose calling thread sends the announcements itself.
  const auto usage = [curl] { return bench::Usage::Of(curl ? RUSAGE_CHILDREN : RUSAGE_SELF); };
  Cost cost;
  const bench::Usage before = usage();
  const double emulator = bench::ProcessCpu(s.emulatorPid);
  s.curlPreparation.Take();
  const Clock::time_point start = Clock::now();
  cost.ok = run(s, big);
  cost.seconds = bench::SecondsSince(start);
  cost.client = usage() - before;
  if (curl) {
    cost.preparation = s.curlPreparation.Take();
    cost.seconds -= cost.preparation.seconds;
  }
  cost.emulatorCpu = bench::ProcessCpu(s.emulatorPid) - emulator;
  s.emulator->Reset(true);  // the journal keeps every body, and the disk every file
  SignIn(s);
  return cost;
}

using Runs = std::vector<Cost>;  // one per repetition

using bench::FigureText;
using bench::RatioText;

// units: the files of the case (figures per file), or 1 for the big file.
void PrintCase(const std::string& title, const Runs& ours, const Runs& curl, double units, double megabytes) {
  const bool perFile = units > 1;
  const double scale = perFile ? 1e6 / units : 1;
  const char* unit = perFile ? " us" : " s";
  const int decimals = perFile ? 0 : 2;
  const auto rate = [&](const Cost& c) { return (perFile ? units : megabytes) / c.seconds; };
  std::cout << title << " (min / median / max of " << ours.size() << " repetitions)\n";
  for (const auto& [who, runs] : {std::pair{"ours", &ours}, std::pair{"curl", &curl}}) {
    std::cout << "  " << who << ": " << FigureText(*runs, 0, rate) << (perFile ? " files/s" : " MB/s")
              << "\n    client CPU" << (perFile ? " per file " : " ")
              << FigureText(*runs, decimals, [&](const Cost& c) { return c.client.cpu * scale; }) << unit
              << ", of it system "
              << FigureText(*runs, decimals, [&](const Cost& c) { return c.client.systemCpu * scale; }) << unit
              << "; context switches" << (perFile ? " per file " : " ")
              << FigureText(*runs, perFile ? 1 : 0, [&](const Cost& c) { return c.client.switches / units; })
              << "\n    emulator CPU" << (perFile ? " per file " : " ")
              << FigureText(*runs, decimals, [&](const Cost& c) { return c.emulatorCpu * scale; }) << unit << "\n";
  }
  std::cout << "  curl's requests prepared in this process, apart from its figures:" << (perFile ? " per file " : " ")
            << FigureText(curl, decimals, [&](const Cost& c) { return c.preparation.seconds * scale; }) << unit
            << ", of processor time "
            << FigureText(curl, decimals, [&](const Cost& c) { return c.preparation.cpu * scale; }) << unit << "\n";
  std::cout << "  ours / curl: speed " << RatioText(ours, curl, rate) << ", client CPU "
            << RatioText(ours, curl, [](const Cost& c) { return c.client.cpu; }) << ", emulator CPU "
            << RatioText(ours, curl, [](const Cost& c) { return c.emulatorCpu; }) << "\n";
}

// The sides take turns within each repetition, the small files first, then the big file;
// false when a run failed.
bool RunAll(const Setup& s, Runs (&small)[2], Runs (&big)[2]) {
  const Run runs[2] = {&OursRun, &CurlRun};
  for (int repetition = 0; repetition < s.repetitions; ++repetition) {
    for (const bool isBig : {false, true}) {
      for (std::size_t side : bench::TurnOrder(2, repetition)) {
        const Cost cost = Measure(s, runs[side], isBig);
        std::cerr << (isBig ? "big file, " : "small files, ") << (side == 0 ? "ours" : "curl") << ", repetition "
                  << repetition + 1 << ": " << (cost.ok ? "" : "FAILED, ") << std::fixed << std::setprecision(2)
                  << cost.seconds << " s\n";
        if (!cost.ok) return false;
        (isBig ? big : small)[side].push_back(cost);
      }
    }
  }
  return true;
}

// Takes --files=, --small-kib= and --big-mib= out of the arguments.
Options ParseOptions(int& argc, char** argv) {
  Options options = bench::TakeTransferSizes(argc, argv);
  options.bigBytes = static_cast<std::uint64_t>(bench::TakeOption(argc, argv, "--big-mib=", 1024)) << 20;
  return options;
}

bool SetUp(Setup& s) {
  support::Emulator::Options options;
  options.clientHome = s.home.Path();
  s.emulator = std::make_unique<support::Emulator>(options);
  if (!s.emulator->Running() || !MakeFiles(s)) return false;
  s.emulatorPid = bench::EmulatorPid(*s.emulator);
  CIConfig::SetConfigDir(L"");
  CIConfig::SetConfigValue(L"0", L"LogLevel", L"SDK");
  CIConfig::SetConfigValue(L"0", L"IsLogEncode", L"SDK");
  // The emulator copies a big body several times before it answers, far longer than the
  // 30 s a reply may keep the client waiting by default; curl waits without a limit.
  CIConfig::SetConfigValue(L"600", L"RecvOrSendDataTimeOut", L"SDK");
  CIConfig::InitConfigParam(nullptr);
  SignIn(s);
  return s.emulatorPid > 0 && CaptureTemplate(s) && s.emulator->Reset(true);
}

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  setup.options = ParseOptions(argc, argv);
  if (!SetUp(setup)) {
    std::cerr << "set-up failed: " << setup.emulator->Error() << "\n";
    return 1;
  }
  setup.repetitions = static_cast<int>(bench::TakeOption(argc, argv, "--repetitions=", setup.repetitions));
  SignIn(setup);
  Runs small[2], big[2];
  if (!RunAll(setup, small, big)) return 1;
  const std::string files = std::to_string(setup.options.files) + " files of " +
                            std::to_string(setup.options.smallBytes / 1024) + " KiB";
  PrintCase(files, small[0], small[1], setup.options.files, 0);
  PrintCase("one file of " + std::to_string(setup.options.bigBytes >> 20) + " MiB", big[0], big[1], 1,
            static_cast<double>(setup.options.bigBytes) / 1e6);
  return 0;
}
