/*
 * Tidies an install path, tests by trial whether it can be installed into, and compares two
 * folders by their real location. NormalizeDirPath and TestDirWritable share Parts, so both see
 * the same trimmed parts. TestDirWritable creates what is missing, probes the deepest folder and
 * then undoes its own work; IsSameOrBelow relies on Resolved, which also copes with folders not
 * made yet.
 */
#include "Frame/DirCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "plat/Random.h"
#include "plat/Text.h"

namespace {

std::vector<std::wstring> Parts(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L'/', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring part = path.substr(start, end - start);
    const std::size_t first = part.find_first_not_of(L" \t");
    part = first == std::wstring::npos ? L"" : part.substr(first, part.find_last_not_of(L" \t") - first + 1);
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// lstat also finds a dangling link, which IsFolder then rejects because stat follows it.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path with its longest existing beginning resolved through realpath; no trailing '/'.
std::string Resolved(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // head loses its last part until realpath succeeds, and tail collects what was cut. For
  // "/home/a/new/x" with only "/home/a" present, tail ends as "/new/x" and is appended to the
  // resolved "/home/a".
  std::string head = path;
  std::string tail;
  while (!head.empty()) {
    if (char* real = ::realpath(head.c_str(), nullptr)) {
      std::string result = real;
      std::free(real);
      // When just the root exists, tail already begins with a slash, and joining the two would
      // double it.
      return result == "/" && !tail.empty() ? tail : result + tail;
    }
    const std::size_t slash = head.rfind('/');
    if (slash == std::string::npos) break;
    tail = head.substr(slash) + tail;
    head.erase(slash);
  }
  return path;
}

}  // namespace

std::wstring NormalizeDirPath(const std::wstring& path) {
  const std::size_t first = path.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  std::wstring result = path[first] == L'/' ? L"/" : L"";
  for (const std::wstring& part : Parts(path)) result += part + L"/";
  return result;
}

bool TestDirWritable(const std::wstring& path, int* error) {
  *error = 0;
  if (path.empty() || path[0] != L'/') return false;
  const std::vector<std::wstring> parts = Parts(path);
  if (parts.empty()) return false;
  for (const std::wstring& part : parts)
    if (part == L"." || part == L"..") return false;
  std::string current;
  // Holds only folders made by this call, so the cleanup never tries to remove one that was there
  // before.
  std::vector<std::string> made;
  bool ok = true;
  for (const std::wstring& part : parts) {
    current += "/" + plat::ToUtf8(part);
    if (Exists(current)) {
      if (!IsFolder(current)) {
        *error = ENOTDIR;
        ok = false;
        break;
      }
      continue;
    }
    if (::mkdir(current.c_str(), 0755) != 0) {
      *error = errno;
      ok = false;
      break;
    }
    made.push_back(current);
  }
  if (ok) {
    // The random name keeps the probe from meeting an existing entry. Making a folder tests the
    // real permissions and file system instead of judging mode bits.
    const std::string probe = current + "/" + plat::NewGuidString(plat::GuidForm::Bare);
    if (::mkdir(probe.c_str(), 0700) != 0) {
      *error = errno;
      ok = false;
    } else {
      ::rmdir(probe.c_str());
    }
  }
  // Deepest first, since rmdir removes only empty folders. This runs after a failure too.
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
  return ok;
}

bool IsSameOrBelow(const std::string& folder, const std::string& base) {
  const std::string f = Resolved(folder);
  const std::string b = Resolved(base);
  if (b.empty()) return false;
  // The character after the common beginning must be a slash, so "/a/bc" is not below "/a/b". The
  // root is excepted because its own text ends in one.
  return f == b || (f.size() > b.size() && f.compare(0, b.size(), b) == 0 && (b == "/" || f[b.size()] == '/'));
}
