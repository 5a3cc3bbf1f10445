// Times the scanner's first full sync of a cloud tree of about 100,000 entries from the
// emulator into a fresh Cache.db (pages of 400, each folder in its own transaction, driven
// as fast as the cache thread could step it), and the listing of one folder of 10,000 files
// from that Cache.db; then the sqlite3 tool, in the same run, imports the same rows into a
// fresh file in one transaction and lists the same folder. Prints both times and the ratios.
//
//   bench_cache_scan [--folders=N] [--files=N] [--big=N]
//   (defaults 100 folders and 99,900 files spread over them, 10,000 of them in the big
//   folder). The sync time is given whole and as the part spent writing pages into
//   Cache.db; the rest is the service's (here the emulator's) time to answer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "BenchOptions.h"
#include "Cache/CacheItemRow.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Manager/CCacheScanner.h"
#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "support/Emulator.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAccount[] = "13922224444";
constexpr char kToken[] = "bench-token";
const std::wstring kRoot = L"00019700101000000001";

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool Hook(const support::Emulator& emulator, const std::string& query) {
  int status = -1;
  tagSyncClientHTTPServerParam param(plat::FromUtf8(emulator.HttpBase() + "/__admin/hooks/" + query), L"", L"", L"POST");
  CHttpX::SyncClientHTTPServerA(param, &status);
  return status == 0;
}

bool Fill(const support::Emulator& emulator, const std::wstring& parent, long folders, long files) {
  return Hook(emulator, std::string("disk-fill?account=") + kAccount + "&parent=" + plat::ToUtf8(parent) +
                            "&folders=" + std::to_string(folders) + "&files=" + std::to_string(files));
}

// The ids of the root's folders named "folder-…".
std::vector<std::wstring> FilledFolders() {
  tagGetDiskParam param;
  param.MSISDN = plat::FromUtf8(kAccount);
  param.catalogID = kRoot;
  tagGetDiskRet ret;
  std::vector<std::wstring> ids;
  if (SyncLsAll(param, ret, nullptr) != 0) return ids;
  for (const tagCatalogInfo& f : ret.catalogList) {
    if (f.catalogName.rfind(L"folder-", 0) == 0) ids.push_back(f.catalogID);
  }
  return ids;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  const long folders = bench::TakeOption(argc, argv, "--folders=", 100);
  const long files = bench::TakeOption(argc, argv, "--files=", 99900);
  const long big = bench::TakeOption(argc, argv, "--big=", 10000);
  support::TempHome home;
  support::TempDir work;
  support::Emulator::Options options;
  options.clientHome = home.Path();
  support::Emulator emulator(options);
  if (!emulator.Running()) {
    std::cerr << "emulator: " << emulator.Error() << "\n";
    return 1;
  }
  CIConfig::SetConfigDir(L"");
  CIConfig::SetConfigValue(L"0", L"LogLevel", L"SDK");
  CIConfig::SetConfigValue(L"600", L"RecvOrSendDataTimeOut", L"SDK");
  CIConfig::InitConfigParam(nullptr);
  const std::wstring logDir = plat::FromUtf8(work.File(""));
  tagSdkInitParam init{logDir.c_str(), 0, nullptr, 0, 1, nullptr};
  if (!InitEx(&init)) return 1;
  Hook(emulator, std::string("disk-account?account=") + kAccount + "&token=" + kToken);
  SetTokenInfo(plat::FromUtf8(kAccount), plat::FromUtf8(kToken), L"bench-device");

  const auto filling = Clock::now();
  Fill(emulator, kRoot, folders, 0);
  const std::vector<std::wstring> ids = FilledFolders();
  if (ids.empty()) return 1;
  Fill(emulator, ids[0], 0, big);
  const long rest = (files - big) / static_cast<long>(std::max<std::size_t>(ids.size() - 1, 1));
  for (std::size_t i = 1; i < ids.size(); ++i) Fill(emulator, ids[i], 0, rest);
  std::cout << "cloud tree filled in " << Since(filling) << " s\n";

  const std::string ours = work.File("Cache.db");
  CCacheDatabase database;
  if (!database.Open(plat::FromUtf8(ours)) || !database.CreateTables()) return 1;
  support::ManualClock clock;
  CCacheScanner scanner(ScanStore{database.Connection(), database.Folders(), database.Files(),
                                  [&](const std::vector<std::wstring>& gone) { database.AddDeleteIds(gone); },
                                  [&](int key, const std::wstring& value) {
                                    return database.KeyValues().SetKeyValue(key, value);
                                  },
                                  [](CacheItemList& items) { items.clear(); }},
                        [](const std::wstring&) { return short{0}; }, clock);
  scanner.Start(plat::FromUtf8(kAccount), L"", L"");
  clock.AwaitWaits(1);
  const auto syncing = Clock::now();
  double writeSeconds = 0;
  clock.Advance(CCacheScanner::kStartDelayMs);
  while (!scanner.Complete()) {
    const auto step = Clock::now();
    scanner.RunStep();
    writeSeconds += Since(step);
    if (scanner.Complete()) break;
    clock.Advance(1);
    if (clock.Waiting() > 0) clock.Advance(CCacheScanner::kPollMs);
    std::this_thread::yield();
  }
  const double syncSeconds = Since(syncing);
  scanner.Stop();

  const auto listing = Clock::now();
  CCacheStatement statement;
  std::size_t listed = 0;
  database.Files().QueryFilesByParent(ids[0], statement);
  while (statement.NextRow()) listed += ReadFileRow(statement.Get()) ? 1 : 0;
  const double listSeconds = Since(listing);
  statement.Finalize();

  // The reference: the same rows through the sqlite3 tool, one transaction.
  const std::string script = work.File("rows.sql");
  const std::string reference = work.File("Reference.db");
  Run("sqlite3 " + ours + " .schema > " + script + " && echo 'BEGIN;' >> " + script + " && sqlite3 " + ours +
      " '.mode insert CatalogInfo' 'SELECT * FROM CatalogInfo' >> " + script + " && sqlite3 " + ours +
      " '.mode insert FileInfo' 'SELECT * FROM FileInfo' >> " + script + " && echo 'COMMIT;' >> " + script);
  const auto importing = Clock::now();
  Run("sqlite3 " + reference + " < " + script);
  const double importSeconds = Since(importing);
  const auto cliListing = Clock::now();
  Run("sqlite3 " + reference + " \"SELECT * FROM FileInfo WHERE ParentId = '" + plat::ToUtf8(ids[0]) + "'\" > /dev/null");
  const double cliListSeconds = Since(cliListing);

  std::printf("first full sync: %.2f s for %ld entries (%.0f entries/s), %.2f s of it writing Cache.db; "
              "sqlite3 import of the same rows: %.2f s; ratio %.1f (writing alone %.1f)\n",
              syncSeconds, folders + files, static_cast<double>(folders + files) / syncSeconds, writeSeconds,
              importSeconds, syncSeconds / importSeconds, writeSeconds / importSeconds);
  std::printf("listing %zu files of one folder from Cache.db: %.1f ms; sqlite3 tool (process included): %.1f ms; "
              "ratio %.2f\n",
              listed, listSeconds * 1000, cliListSeconds * 1000, listSeconds / cliListSeconds);
  return 0;
}
