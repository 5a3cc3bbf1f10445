#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/Background.h"
#include "support/EmulatorSuite.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace mgrbackup {

inline constexpr int kConvergeSeconds = 120;

struct Item {
  bool folder = false;
  std::int64_t size = 0;
  std::string digest;  // MD5, upper-case hexadecimal; empty for a folder
  bool operator==(const Item&) const = default;
};
using Tree = std::map<std::string, Item>;  // path relative to the bound folder

void Write(const std::string& path, const std::string& bytes);
// size pseudo-random bytes of the seed.
std::string Bytes(std::size_t size, unsigned seed);
std::string Md5Of(const std::string& path);
// The local tree below root, hidden and filtered items left out, each file with its MD5.
Tree LocalTree(const std::string& root);
// The missing or different local items in the cloud (at most five named), empty when the
// cloud holds all of them as they are.
std::string Missing(const Tree& local, const Tree& cloud);
// Polls done every half second for up to seconds of real time.
bool Eventually(const std::function<bool()>& done, int seconds = kConvergeSeconds);
// The account's autoBackup.db below the client home; empty when there is none yet.
std::string BackupStore(const std::string& home);
// The answer of the sqlite3 tool to the SQL on the store, without its line end.
std::string Query(const std::string& store, const std::string& sql);

// mgr-backup as a user runs it against an emulator of the suite's own (ORVANEMGR_HOME from
// its --client-home, the demo account). The bindings and the cloud carry over from test to
// test; each test binds folders of its own names.
class MgrBackupSuite : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() { StartWithClientHome(); }
  void SetUp() override;

  static std::vector<std::string> Command(std::vector<std::string> arguments);
  static support::ProgramRun Tool(std::vector<std::string> arguments);
  // The cloud below the root folder name, as the emulator holds it.
  static Tree CloudTree(const std::string& name);
  // Waits until the cloud holds the local tree of root as it is.
  static bool AwaitCovered(const std::string& root, int seconds = kConvergeSeconds);
  static void Bind(const std::string& root);
  // Waits until the run's output holds text.
  static void AwaitLine(const support::Background& run, const std::string& text, int seconds = kConvergeSeconds);
  // Stops the run by SIGINT, expecting exit status 0; its output (printed on a failure).
  static std::string Stop(support::Background& run);
  // Sets the client's upload speed limit in KiB/s (-1: none).
  static void LimitUploads(int kib);

  support::TempDir files_;
};

}  // namespace mgrbackup
