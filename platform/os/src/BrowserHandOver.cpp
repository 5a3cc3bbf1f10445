#include "plat/BrowserHandOver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>

#include "HandOverPage.h"
#include "plat/Event.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Process.h"
#include "plat/Random.h"
#include "plat/UniqueFd.h"
#include "plat/WorkerRegistry.h"

namespace plat {

namespace {

constexpr char kPrefix[] = "page-";
constexpr char kSuffix[] = ".html";
constexpr DWORD kStopWaitMs = 5000;

// The runtime folder, when it is a real folder of ours that nobody else can enter.
UniqueFd OpenPrivateFolder(const std::string& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st{};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0)
    return UniqueFd();
  return fd;
}

bool IsPageName(const std::string& name) {
  constexpr std::size_t prefix = sizeof kPrefix - 1;
  constexpr std::size_t suffix = sizeof kSuffix - 1;
  return name.size() > prefix + suffix && name.compare(0, prefix, kPrefix) == 0 &&
         name.compare(name.size() - suffix, suffix, kSuffix) == 0;
}

// Removes the pages of ours in the folder that were written lifeS seconds before now or
// earlier; links and files of others are left alone.
void RemoveStalePages(int folder, std::int64_t now, std::int64_t lifeS) {
  const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat st{};
    if (!IsPageName(name) || ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_mtime + lifeS <= now)
      ::unlinkat(folder, name.c_str(), 0);
  }
  ::closedir(dir);
}

// Makes the page anew (never through a link, never over another file) with mode 0600.
DWORD WritePage(int folder, const std::string& name, const std::string& text) {
  const UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.Valid()) return WinErrorFromErrno(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd.Get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const DWORD error = WinErrorFromErrno(n < 0 ? errno : ENOSPC);
      ::unlinkat(folder, name.c_str(), 0);
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  return ERROR_SUCCESS;
}

void RemovePage(const std::string& folder, const std::string& name) {
  const UniqueFd fd = OpenPrivateFolder(folder);
  if (fd.Valid()) ::unlinkat(fd.Get(), name.c_str(), 0);
}

}  // namespace

struct BrowserHandOver::State {
  struct Page {
    std::string folder;
    std::string name;
    std::uint64_t due;
  };

  State(Clock& c, DWORD life) : clock(c), lifeMs(life) {}

  // Removes the pages whose time has come; the time to wait for the next, or nothing left.
  std::optional<DWORD> RemoveDue() {
    std::lock_guard hold(lock);
    const std::uint64_t now = clock.TickCount64();
    while (!pages.empty() && pages.front().due <= now) {
      RemovePage(pages.front().folder, pages.front().name);
      pages.pop_front();
    }
    if (pages.empty() || stop.IsSet()) {
      removing = false;
      idle.Set();
      return std::nullopt;
    }
    return static_cast<DWORD>(pages.front().due - now);
  }

  // The remover: a worker that lives while pages wait for their time.
  static void Remove(const std::shared_ptr<State>& state) {
    for (std::optional<DWORD> wait; (wait = state->RemoveDue());) state->clock.Wait(state->stop, *wait);
  }

  // Takes the page for removal; the caller holds no lock.
  void Add(Page page) {
    std::lock_guard hold(lock);
    pages.push_back(std::move(page));
    if (removing) return;
    removing = true;
    idle.Reset();
    if (!RunDetached("page-remover", [self = weak.lock()] { Remove(self); })) {
      removing = false;
      idle.Set();
    }
  }

  Clock& clock;
  const DWORD lifeMs;
  std::weak_ptr<State> weak;
  std::mutex lock;
  std::deque<Page> pages;  // in the order of their due times (one life for all)
  bool removing = false;
  Event stop{Event::Mode::Manual};
  Event idle{Event::Mode::Manual, true};
};

BrowserHandOver::BrowserHandOver(Clock& clock, DWORD lifeMs) : state_(std::make_shared<State>(clock, lifeMs)) {
  state_->weak = state_;
}

BrowserHandOver::~BrowserHandOver() {
  state_->stop.Set();
  state_->idle.Wait(kStopWaitMs);
}

DWORD BrowserHandOver::Open(const std::string& url) {
  if (!detail::IsBrowserAddress(url)) return ERROR_INVALID_PARAMETER;
  const std::string folder = RuntimeDir();
  const UniqueFd fd = OpenPrivateFolder(folder);
  if (!fd.Valid()) return ERROR_ACCESS_DENIED;
  RemoveStalePages(fd.Get(), state_->clock.UnixTime(), state_->lifeMs / 1000);
  const std::string random = NewGuidString(GuidForm::Bare);
  if (random.empty()) return ERROR_NOT_ENOUGH_MEMORY;
  const std::string name = kPrefix + random + kSuffix;
  if (const DWORD error = WritePage(fd.Get(), name, detail::HandOverPage(url)); error != ERROR_SUCCESS) return error;
  if (const DWORD error = OpenWithDefaultApp(JoinPath(folder, name)); error != ERROR_SUCCESS) {
    ::unlinkat(fd.Get(), name.c_str(), 0);
    return error;
  }
  state_->Add({folder, name, state_->clock.TickCount64() + state_->lifeMs});
  return ERROR_SUCCESS;
}

DWORD OpenInBrowser(const std::string& url) {
  static BrowserHandOver* const handOver = new BrowserHandOver(ProcessClock());
  return handOver->Open(url);
}

}  // namespace plat
