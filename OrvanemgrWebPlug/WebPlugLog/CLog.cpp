/*
 * Writes the web plug-in's log records to a file. The header's Log and LogError format the
 * message, Write adds time, level, thread, program and source position, and Store encodes and
 * appends the bytes, then has CheckSize move a large file aside. If composing a record throws,
 * WriteFailure stores a fixed one instead. The path and the file have separate locks, and the path
 * lock is released before the file lock is taken.
 */
#include "WebPlugLog/CLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "Log/LogBytes.h"
#include "Log/LogRoll.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "plat/UniqueFd.h"

namespace {

constexpr char kDefaultFile[] = "VRXSDK.log";

// The name of the program that hosts the process, as the line shows it.
std::wstring HostProgramName() {
  char buf[4096];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return L"";
  const std::string path(buf, static_cast<std::size_t>(n));
  // Without a slash rfind gives npos, and npos + 1 is 0, which keeps the whole text.
  return plat::FromUtf8(path.substr(path.rfind('/') + 1));
}

const wchar_t* BaseName(const wchar_t* file) {
  const wchar_t* slash = file != nullptr ? std::wcsrchr(file, L'/') : nullptr;
  return slash != nullptr ? slash + 1 : (file != nullptr ? file : L"");
}

}  // namespace

CLog* CLog::GetInstance(const std::wstring* path) {
  static CLog* log = new CLog(plat::SystemClock());  // lives as long as the process
  if (path != nullptr) log->SetPath(*path);
  return log;
}

CLog::CLog(plat::Clock& clock) : clock_(clock) {}

void CLog::SetPath(const std::wstring& path) {
  std::lock_guard hold(pathLock_);
  path_ = path;
}

std::wstring CLog::Path() {
  std::lock_guard hold(pathLock_);
  if (!path_.empty()) return path_;
  return plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), kDefaultFile));
}

std::string CLog::Stored(std::string_view text) {
  std::string bytes(text);
  mgrlog::SwapNibbles(bytes);
  return bytes;
}

std::wstring CLog::ErrorSuffix(int code) {
  char buf[256] = {};
  // This strerror_r returns the text's address, which need not be buf, so the returned pointer is
  // what gets used.
  const char* text = ::strerror_r(code, buf, sizeof buf);
  return plat::Format(L"    ErrorMsg:[%d]%s", code, plat::FromUtf8(text != nullptr ? text : ""));
}

void CLog::Write(int level, const wchar_t* file, int line, const std::wstring& message) noexcept {
  try {
    const std::wstring text =
        plat::Format(L"%s %s\tThread[%d]\t%s\t%s:%d\r\n%s\r\n\r\n", mgrlog::TimeText(clock_.LocalTime()),
                     mgrlog::LevelName(level), static_cast<int>(plat::GetCurrentThreadId()), HostProgramName(),
                     BaseName(file), line, message);
    Store(plat::ToUtf8(text));
  } catch (...) {
    WriteFailure();
  }
}

void CLog::WriteFailure() noexcept {
  try {
    // Uses none of the caller's values, so input that broke the first record can't break this one;
    // a second exception is swallowed.
    const std::wstring text = plat::Format(L"%s %s\t%d %s:%d \t%s:\t%s", mgrlog::TimeText(clock_.LocalTime()),
                                           L"[ERROR]", static_cast<int>(plat::GetCurrentThreadId()),
                                           L"CLog.cpp", __LINE__, L"CLog::Log", L"Exception error,the params invalid");
    Store(plat::ToUtf8(text));
  } catch (...) {
  }
}

void CLog::Store(const std::string& line) noexcept {
  try {
    const std::string path = plat::ToUtf8(Path());
    {
      std::unique_lock hold(fileLock_, std::chrono::milliseconds(kLockWaitMs));
      if (!hold.owns_lock()) return;
      // Opened anew for each record, so after a roll-over the next one creates a fresh file at the
      // path.
      const plat::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
      if (!fd.Valid()) return;
      // Write's text already ends in a blank line; for the failure record this is the only line
      // end.
      const std::string bytes = Stored(line) + Stored("\r\n");
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    }
    // Called after the block has released fileLock_, which is not recursive and which CheckSize
    // takes itself.
    CheckSize(path);
  } catch (...) {
  }
}

void CLog::CheckSize(const std::string& path) noexcept {
  std::unique_lock hold(fileLock_, std::chrono::milliseconds(kLockWaitMs));
  if (!hold.owns_lock()) return;
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return;
  // A file of exactly 10485760 bytes stays; one byte more rolls it. The size is read under the
  // lock, so a thread that waited sees the result of another's roll-over.
  if (static_cast<std::uint64_t>(st.st_size) <= static_cast<std::uint64_t>(kSizeLimitMb) * 1048576u) return;
  mgrlog::RollOverByRename(path, kFileCount);
}
