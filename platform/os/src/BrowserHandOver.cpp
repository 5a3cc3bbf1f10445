#include "plat/BrowserHandOver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>

#include "HandOverPage.h"
#include "PageFiles.h"
#include "plat/Event.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Process.h"
#include "plat/Random.h"
#include "plat/UniqueFd.h"
#include "plat/WorkerRegistry.h"

namespace plat {

namespace {

constexpr DWORD kStopWaitMs = 5000;

// The runtime folder, when it is a real folder of ours that nobody else can enter.
UniqueFd OpenPrivateFolder(const std::string& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st{};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0)
    return UniqueFd();
  return fd;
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

  // Ends the remover (bounded) and removes every page still waiting for its time.
  void RemoveAll() {
    stop.Set();
    idle.Wait(kStopWaitMs);
    std::lock_guard hold(lock);
    for (const Page& page : pages) RemovePage(page.folder, page.name);
    pages.clear();
    stop.Reset();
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

BrowserHandOver::~BrowserHandOver() { state_->RemoveAll(); }

void BrowserHandOver::RemovePages() { state_->RemoveAll(); }

DWORD BrowserHandOver::Open(const std::string& url) {
  if (!detail::IsBrowserAddress(url)) return ERROR_INVALID_PARAMETER;
  const std::string folder = RuntimeDir();
  const UniqueFd fd = OpenPrivateFolder(folder);
  if (!fd.Valid()) return ERROR_ACCESS_DENIED;
  detail::RemoveStalePages(fd.Get(), state_->clock.UnixTime(), state_->lifeMs / 1000);
  const std::string random = NewGuidString(GuidForm::Bare);
  if (random.empty()) return ERROR_NOT_ENOUGH_MEMORY;
  const std::string name = detail::PageFileName(random);
  if (const DWORD error = WritePage(fd.Get(), name, detail::HandOverPage(url)); error != ERROR_SUCCESS) return error;
  if (const DWORD error = OpenWithDefaultApp(JoinPath(folder, name)); error != ERROR_SUCCESS) {
    ::unlinkat(fd.Get(), name.c_str(), 0);
    return error;
  }
  state_->Add({folder, name, state_->clock.TickCount64() + state_->lifeMs});
  return ERROR_SUCCESS;
}

namespace {

BrowserHandOver& ProcessHandOver() {
  static BrowserHandOver* const handOver = new BrowserHandOver(ProcessClock());
  return *handOver;
}

}  // namespace

DWORD OpenInBrowser(const std::string& url) { return ProcessHandOver().Open(url); }

void RemoveHandedOverPages() { ProcessHandOver().RemovePages(); }

}  // namespace plat
