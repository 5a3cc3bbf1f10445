// Times the scanner's first full sync of a cloud tree of about 100,000 entries from the
// emulator into a fresh Cache.db (pages of 400, each folder in its own transaction, driven
// as fast as the cache thread could step it), and the listing of one folder of 10,000 files
// from that Cache.db; then the sqlite3 tool, in the same run, imports the same rows into a
// fresh file in one transaction (its process start, timed on an empty script, taken off),
// and the SQLite library itself, in this process on a connection of its own to the same
// Cache.db, lists the same folder's columns as they are stored. Each listing is timed 3
// times, the best kept. Prints both times and the ratios.
//
//   bench_cache_scan [--folders=N] [--files=N] [--big=N]
//   (defaults 100 folders and 99,900 files spread over them, 10,000 of them in the big
//   folder). The sync time is given whole and as the part spent writing pages into
//   Cache.db; the rest is the service's (here the emulator's) time to answer.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// The best of three timings of `list`, which answers the number of rows it read.
double BestOfThree(const std::function<std::size_t()>& list, std::size_t& rows) {
  double best = 0;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    rows = list();
    const double seconds = Since(start);
    if (i == 0 || seconds < best) best = seconds;
  }
  return best;
}

// The reference listing: the library's own prepare and step over the same query, every
// column copied out as it is stored (text in the database's encoding, unconverted).
std::size_t ListWithLibrary(sqlite3* db, const std::string& parentId) {
  static constexpr char kQuery[] =
      "SELECT FileId, FileName, UpdateTime, ParentId, Etage, FileState, ShareType, Progress, BeRead, ContentSize,"
      " ThumbnailUrl, FileVersion, hType, Thumbnail, Digest, BigThumbnailUrl, FileStyle, IsFile, IsShared, NamePath"
      " from FileInfo where ParentId = ?";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, kQuery, -1, &statement, nullptr) != SQLITE_OK) return 0;
  sqlite3_bind_text(statement, 1, parentId.c_str(), -1, SQLITE_STATIC);
  std::size_t rows = 0;
  const int count = sqlite3_column_count(statement);
  std::vector<std::string> texts(static_cast<std::size_t>(count));
  std::vector<double> numbers(static_cast<std::size_t>(count));
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int c = 0; c < count; ++c) {
      const auto at = static_cast<std::size_t>(c);
      if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, c));
        texts[at].assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
      } else {
        numbers[at] = sqlite3_column_double(statement, c);
      }
    }
    ++rows;
  }
  sqlite3_finalize(statement);
  return rows;
}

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
    if (clock.Waiting() > 0) clock.Advance(CCacheScanner::kFirstRetryMs);
    std::this_thread::yield();
  }
  const double syncSeconds = Since(syncing);
  scanner.Stop();

  std::size_t listed = 0;
  const double listSeconds = BestOfThree(
      [&] {
        CCacheStatement statement;
        std::size_t rows = 0;
        database.Files().QueryFilesByParent(ids[0], statement);
        while (statement.NextRow()) rows += ReadFileRow(statement.Get()) ? 1 : 0;
        statement.Finalize();
        return rows;
      },
      listed);

  // The reference: the same rows through the sqlite3 tool, one transaction.
  const std::string script = work.File("rows.sql");
  const std::string reference = work.File("Reference.db");
  Run("sqlite3 " + ours + " .schema > " + script + " && echo 'BEGIN;' >> " + script + " && sqlite3 " + ours +
      " '.mode insert CatalogInfo' 'SELECT * FROM CatalogInfo' >> " + script + " && sqlite3 " + ours +
      " '.mode insert FileInfo' 'SELECT * FROM FileInfo' >> " + script + " && echo 'COMMIT;' >> " + script);
  const auto starting = Clock::now();
  Run("sqlite3 " + work.File("Empty.db") + " < /dev/null");
  const double startSeconds = Since(starting);
  const auto importing = Clock::now();
  Run("sqlite3 " + reference + " < " + script);
  const double importSeconds = Since(importing) - startSeconds;

  sqlite3* db = nullptr;
  std::size_t libraryListed = 0;
  double libraryListSeconds = 0;
  if (sqlite3_open_v2(ours.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    const std::string parentId = plat::ToUtf8(ids[0]);
    libraryListSeconds = BestOfThree([&] { return ListWithLibrary(db, parentId); }, libraryListed);
  }
  sqlite3_close(db);

  std::printf("first full sync: %.2f s for %ld entries (%.0f entries/s), %.2f s of it writing Cache.db; "
              "sqlite3 import of the same rows: %.2f s; ratio %.1f (writing alone %.1f)\n",
              syncSeconds, folders + files, static_cast<double>(folders + files) / syncSeconds, writeSeconds,
              importSeconds, syncSeconds / importSeconds, writeSeconds / importSeconds);
  std::printf("sqlite3 process start (taken off the import): %.1f ms\n", startSeconds * 1000);
  std::printf("listing %zu files of one folder from Cache.db: %.2f ms; SQLite library in this process, %zu rows as "
              "stored: %.2f ms; ratio %.2f\n",
              listed, listSeconds * 1000, libraryListed, libraryListSeconds * 1000,
              libraryListSeconds > 0 ? listSeconds / libraryListSeconds : 0.0);
  return 0;
}
