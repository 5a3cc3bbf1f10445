#include "TmpRuntime.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "PrivateFolder.h"

namespace plat::detail {

namespace {

constexpr char kTmp[] = "/tmp";
constexpr char kSince[] = ".since";
constexpr std::size_t kSuffixLength = 6;            // mkdtemp's XXXXXX
constexpr int kLooks = 64;
constexpr std::int64_t kSetBackNs = 5'000'000'000;  // a time further ahead: the clock was set back

std::string Stem() { return "OrvaneMgr-" + std::to_string(::geteuid()); }

bool IsCandidateName(std::string_view name, std::string_view stem) {
  if (name == stem) return true;
  if (name.size() != stem.size() + 1 + kSuffixLength || !name.starts_with(stem) || name[stem.size()] != '-') return false;
  const std::string_view suffix = name.substr(stem.size() + 1);
  return std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::int64_t Ns(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

struct Candidate {
  std::string name;
  std::int64_t since = 0;  // ns
};

bool Older(const Candidate& a, const Candidate& b) { return a.since != b.since ? a.since < b.since : a.name < b.name; }

struct Serving {
  UniqueFd folder;
  std::int64_t since;
};

// (tmp, name) when it is a candidate: the folder and the time of its ".since".
std::optional<Serving> OpenServing(int tmp, const std::string& name) {
  UniqueFd folder = OpenOwnFolder(tmp, name);
  struct stat st{};
  if (!folder.Valid() || ::fstatat(folder.Get(), kSince, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid()) {
    return std::nullopt;
  }
  return Serving{std::move(folder), Ns(st.st_mtim)};
}

std::vector<Candidate> Candidates(int tmp) {
  std::vector<Candidate> found;
  const int listing = ::openat(tmp, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return found;
  }
  const std::string stem = Stem();
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsCandidateName(entry->d_name, stem)) continue;
    if (const auto serving = OpenServing(tmp, entry->d_name)) found.push_back({entry->d_name, serving->since});
  }
  ::closedir(dir);
  return found;
}

// Makes the ".since" of (tmp, name) when that is a private folder of ours.
bool TakeIntoService(int tmp, const std::string& name) {
  const UniqueFd folder = OpenOwnFolder(tmp, name);
  if (!folder.Valid()) return false;
  const UniqueFd since(::openat(folder.Get(), kSince, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  return since.Valid() || errno == EEXIST;
}

// A candidate taken into service: the plain name when it is free or ours, else a new
// folder of a name nobody can know before it exists.
bool MakeCandidate(int tmp) {
  const std::string plain = Stem();
  ::mkdirat(tmp, plain.c_str(), 0700);
  if (TakeIntoService(tmp, plain)) return true;
  std::string made = std::string(kTmp) + "/" + plain + "-" + std::string(kSuffixLength, 'X');
  if (::mkdtemp(made.data()) == nullptr) return false;
  return TakeIntoService(tmp, made.substr(sizeof kTmp));
}

std::int64_t CoarseNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Ns(now);
}

// Files are stamped with the coarse real-time clock (or a finer one, never behind it), so
// once that clock has passed since, a folder taken into service after a look that began at
// lookStart is younger than since. A time far ahead of the clock (set back) cannot settle.
bool Settled(std::int64_t since, std::int64_t lookStart) {
  return since < lookStart || since > lookStart + kSetBackNs;
}

// Until the coarse clock has passed since: the kernel's own clock for file stamps, not a
// time-out of the program's, so not on plat::Clock.
void SleepPast(std::int64_t since, std::int64_t now) {
  timespec tick{};
  ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
  const std::int64_t ns = since - now + Ns(tick);
  const timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  ::nanosleep(&wait, nullptr);
}

std::optional<Candidate> Choose(int tmp) {
  bool made = false;
  for (int look = 0; look < kLooks; ++look) {
    const std::int64_t lookStart = CoarseNow();
    const std::vector<Candidate> found = Candidates(tmp);
    if (found.empty()) {
      if (made || !MakeCandidate(tmp)) return std::nullopt;
      made = true;
      continue;
    }
    const Candidate& oldest = *std::min_element(found.begin(), found.end(), Older);
    if (Settled(oldest.since, lookStart)) return oldest;
    SleepPast(oldest.since, lookStart);
  }
  return std::nullopt;
}

// The folder chosen last, for the effective user it was chosen for. While it stays a
// candidate with the same time it stays the oldest, and no look is needed.
struct Chosen {
  std::mutex lock;
  uid_t euid = 0;
  Candidate candidate;
};

Chosen& LastChosen() {
  static Chosen& chosen = *new Chosen;  // leaked: threads still running at exit may ask
  return chosen;
}

}  // namespace

std::string TmpRuntimeDir() {
  const UniqueFd tmp(::open(kTmp, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!tmp.Valid()) return {};
  Chosen& last = LastChosen();
  Candidate candidate;
  {
    const std::lock_guard<std::mutex> hold(last.lock);
    if (last.euid == ::geteuid()) candidate = last.candidate;
  }
  std::optional<Serving> serving;
  if (!candidate.name.empty()) serving = OpenServing(tmp.Get(), candidate.name);
  if (!serving || serving->since != candidate.since) {
    const std::optional<Candidate> chosen = Choose(tmp.Get());
    if (!chosen || !(serving = OpenServing(tmp.Get(), chosen->name))) return {};
    candidate = *chosen;
    const std::lock_guard<std::mutex> hold(last.lock);
    last.euid = ::geteuid();
    last.candidate = candidate;
  }
  if (!Narrow(serving->folder.Get())) return {};
  return std::string(kTmp) + "/" + candidate.name;
}

}  // namespace plat::detail
