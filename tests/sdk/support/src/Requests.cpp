/*
 * Searches the emulator's journal by path and root element; the wait repeats the search that the
 * header lookup makes once.
 */
#include "sdk/Requests.h"

#include <chrono>
#include <optional>
#include <thread>

#include "service/ServiceEmulator.h"

namespace {

constexpr auto kOperationWait = std::chrono::seconds(10);
constexpr auto kJournalPoll = std::chrono::milliseconds(20);

std::optional<support::JournalEntry> LastOperation(const std::string& path, const std::string& root) {
  std::optional<support::JournalEntry> last;
  auto journal = path.empty() ? ServiceTest::Emu().Journal() : ServiceTest::Requests(path);
  for (support::JournalEntry& entry : journal) {
    // The character after the name must end it: root "ab" matches "<ab>", "<ab c" and "<ab/>" but
    // not "<abc>". A name that ends the body reads the string's terminating null and is no match.
    const std::size_t open = entry.body.find("<" + root);
    const char after = open == std::string::npos ? '\0' : entry.body[open + root.size() + 1];
    // A later match replaces an earlier one, so the newest in journal order remains.
    if (after == '>' || after == ' ' || after == '/') last = std::move(entry);
  }
  return last;
}

}  // namespace

bool WaitForOperation(const std::string& path, const std::string& root) {
  for (const auto deadline = std::chrono::steady_clock::now() + kOperationWait;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(kJournalPoll)) {
    if (LastOperation(path, root)) return true;
  }
  return false;
}

std::string HeaderOfLast(const std::string& path, const std::string& root, const std::string& name) {
  const std::optional<support::JournalEntry> last = LastOperation(path, root);
  return last ? last->Header(name) : std::string("<none>");
}
