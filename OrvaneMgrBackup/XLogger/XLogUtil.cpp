/*
 * Keeps the logger's own diagnostic file and prepares the temporary ini file of an open.
 * WriteDiagnostic formats a line and passes it to the one DiagnosticFile, which, under its lock,
 * follows a changed log folder, rotates when needed and appends. MakeConfigFile creates a file,
 * copies the base file into it, settles on a section and lets WritePairs put the caller's settings
 * over it; its failures are reported through the same diagnostic file.
 */
#include "XLogger/XLogUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "plat/Clock.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace XLOGGER {

namespace {
constexpr std::uintmax_t kRotateBytes = 3145728;
constexpr int kCopies = 5;
constexpr std::size_t kMessageMax = 511;

std::string ProgramName() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("program") : self.stem().string();
}

class DiagnosticFile {
 public:
  void Write(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    // Start must run before the size check and the append, as both use path_, which it sets for
    // the new folder.
    if (plat::LogDir() != folder_) Start();
    RotateIfLarge();
    // The file is opened and closed for each line, so no line waits in a buffer. If it cannot be
    // opened the line is dropped, there being nowhere else to report it.
    if (FILE* f = std::fopen(path_.c_str(), "ab")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
  }
  std::string Path() {
    std::lock_guard<std::mutex> hold(lock_);
    if (plat::LogDir() != folder_) Start();
    return path_;
  }

 private:
  std::string Copy(int n) const {
    return plat::JoinPath(folder_, std::to_string(n) + "_" + name_);
  }
  // Resumes the numbering from the copies on disk: next_ is one past the highest number found, so
  // with copies 0 to 2 present the next rotation makes copy 3.
  void Start() {
    folder_ = plat::LogDir();
    name_ = ProgramName() + "Log.txt";
    path_ = plat::JoinPath(folder_, name_);
    next_ = 0;
    for (int n = kCopies - 1; n >= 0; --n) {
      if (std::filesystem::is_regular_file(Copy(n))) {
        next_ = n + 1;
        break;
      }
    }
  }
  void RotateIfLarge() {
    std::error_code ec;
    // On error, as when the file does not exist yet, file_size returns the largest value, so ec
    // has to be tested too. The check comes before the append, so a file can pass the limit by its
    // last line.
    if (std::filesystem::file_size(path_, ec) <= kRotateBytes || ec) return;
    // With all five numbers used, copy 0 (the oldest) goes, 1 to 4 move down one, and the current
    // file becomes copy 4. The moves run upwards so that each target name is already vacant.
    if (next_ >= kCopies) {
      std::filesystem::remove(Copy(0), ec);
      for (int n = 1; n < kCopies; ++n) std::filesystem::rename(Copy(n), Copy(n - 1), ec);
      next_ = kCopies - 1;
    }
    std::filesystem::rename(path_, Copy(next_), ec);
    ++next_;
  }

  std::mutex lock_;
  std::string folder_, name_, path_;
  int next_ = 0;
};

DiagnosticFile& Diagnostics() {
  // One instance for the process, so all callers share its lock and rotation count.
  static DiagnosticFile file;
  return file;
}

// Cuts text to at most kMessageMax bytes at a character boundary, ending in "..." when cut.
std::string Bounded(const std::string& text) {
  if (text.size() <= kMessageMax) return text;
  // Room for the dots is set aside first: a text of 512 bytes keeps at most 508, making 511 with
  // "...".
  std::size_t end = kMessageMax - 3;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

std::wstring TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return plat::FromUtf8(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

// The first section name of an ini file, empty when it has none.
std::wstring FirstSection(const std::wstring& file) {
  wchar_t names[1024] = {};
  if (plat::GetPrivateProfileSectionNamesW(names, 1024, file.c_str()) == 0) return {};
  // The names stand one after another, each ended by a NUL, so this string stops after the first.
  const std::wstring first(names);
  return first.size() < 260 ? first : std::wstring();
}

void WritePairs(const std::wstring& file, const std::wstring& section, const std::wstring& config) {
  if (config.size() >= 512) return;
  std::size_t start = 0;
  while (start <= config.size()) {
    std::size_t end = config.find(L',', start);
    if (end == std::wstring::npos) end = config.size();
    const std::wstring piece = config.substr(start, end - start);
    // Splits at the first '=', so "k=x=y" stores "x=y" under k. Pieces lacking a '=', a key or a
    // value are skipped: "a=1,b,=2,c=" writes only a.
    const std::size_t eq = piece.find(L'=');
    if (eq != std::wstring::npos && eq > 0 && eq + 1 < piece.size())
      plat::WritePrivateProfileStringW(section.c_str(), piece.substr(0, eq).c_str(), piece.substr(eq + 1).c_str(),
                                       file.c_str());
    start = end + 1;
  }
}
}  // namespace

void WriteDiagnostic(const std::string& message, const char* file, int line) {
  // The time is taken before the file's lock, so lines from several threads can stand slightly out
  // of time order.
  const plat::SYSTEMTIME t = plat::ProcessClock().LocalTime();
  char head[64];
  std::snprintf(head, sizeof head, "%04d/%02d/%02d %02d:%02d:%02d %03d ", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds);
  const char* base = std::strrchr(file, '/');
  Diagnostics().Write(head + Bounded(message) + " [" + (base != nullptr ? base + 1 : file) + " " +
                      std::to_string(line) + "]\r\n");
}

void WriteDiagnosticError(const std::string& message, int code, const char* file, int line) {
  WriteDiagnostic(message + std::strerror(code), file, line);
}

std::string DiagnosticPath() { return Diagnostics().Path(); }

bool MakeConfigFile(const std::wstring& baseFile, const std::wstring& section, const std::wstring& config,
                    std::wstring* path) {
  std::string pattern = plat::ToUtf8(TempFolder()) + "/XLgXXXXXX";
  // mkstemp replaces the X's in pattern with the name it made and creates the file, which reserves
  // the name; only the name is needed, so the descriptor is closed at once.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    XLOG_DIAG_ERROR("临时路径获取失败:", errno);
    return false;
  }
  ::close(fd);
  *path = plat::FromUtf8(pattern);
  std::wstring target = section;
  if (!baseFile.empty()) {
    std::error_code ec;
    std::filesystem::copy_file(plat::ToUtf8(baseFile), pattern, std::filesystem::copy_options::overwrite_existing, ec);
    // Has to follow the copy, as the section is looked up in the copied file.
    if (target.empty()) target = FirstSection(*path);
    if (target.empty()) {
      XLOG_DIAG("查询文件默认节名称失败.");
      return false;
    }
  } else {
    target = L"Default";
  }
  WritePairs(*path, target, config);
  return true;
}

}  // namespace XLOGGER
