/*
 * Keeps numbered certificate files in one folder and replaces them only as a complete set. Replace
 * writes a staging folder, lets the caller's check judge the files there, swaps the folder into
 * place and removes whatever the staging path then holds. The lookup methods take no lock and
 * resolve names afresh on each call.
 */
#include "server/src/sigvault/CertFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/UniqueFd.h"

namespace {

constexpr char kFolder[] = "Cert";

std::mutex& ReplaceLock() {
  static std::mutex lock;
  return lock;
}

// A fresh private folder beside the certificate folder, on the same file system.
std::string MakeStaging() {
  // mkdtemp writes the chosen name over the X's, so it needs this writable string. The folder must
  // share a file system with its target because a rename cannot cross from one to another.
  std::string pattern = plat::JoinPath(plat::ConfigDir(), ".Cert-new-XXXXXX");
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

bool WriteAll(const std::string& dir, const std::vector<std::string>& pems, std::string* main,
              std::vector<std::string>* others) {
  // Position decides the name: three texts become 0000.pem, 0001.pem and 0002.pem. A failed write
  // leaves the earlier files behind for the caller to remove with the folder.
  for (std::size_t i = 0; i < pems.size(); ++i) {
    std::string path = plat::JoinPath(dir, CertFolder::FileName(static_cast<int>(i)));
    if (plat::AtomicWriteFile(path, pems[i]) != plat::ERROR_SUCCESS) return false;
    if (i == 0) {
      *main = path;
    } else {
      others->push_back(path);
    }
  }
  return true;
}

bool Exists(const std::string& path) {
  // lstat does not follow links, so even a dangling link counts as existing, just as the rename
  // sees it.
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

void SyncDir(const std::string& dir) {
  const plat::UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Flushing the folder makes the rename itself durable. A failure is ignored, since the exchange
  // has already taken effect.
  if (fd.Valid()) ::fsync(fd.Get());
}

// Puts staging in target's place; staging then holds the old folder (or is gone).
bool SwapIn(const std::string& staging, const std::string& target) {
  // RENAME_EXCHANGE needs both paths to exist, so a first installation takes the plain rename
  // below.
  if (Exists(target)) return ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EEXIST means another process created the target after the check above, so the exchange is now
  // possible.
  return errno == EEXIST &&
         ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

std::string CertFolder::Dir() { return plat::FindNoCase(plat::ConfigDir(), kFolder); }

std::string CertFolder::MainCertPath() { return plat::FindNoCase(Dir(), FileName(0)); }

std::string CertFolder::FileName(int index) {
  // Room for every int: 2147483647 takes 10 digits, 4 for the suffix and the null, 15 bytes in
  // all.
  char name[16];
  std::snprintf(name, sizeof name, "%04d.pem", index);
  return name;
}

bool CertFolder::List(std::string* main, std::vector<std::string>* others) {
  // Only main is cleared; others is appended to, so callers pass it empty.
  main->clear();
  const std::string dir = Dir();
  for (int i = 0;; ++i) {
    std::string path = plat::FindNoCase(dir, FileName(i));
    // The first gap ends the list: with 0000, 0001 and 0003 present, 0003 is not reported.
    if (!plat::FileExists(path)) break;
    if (i == 0) {
      *main = path;
    } else {
      others->push_back(path);
    }
  }
  return !main->empty();
}

CertFolder::Outcome CertFolder::Replace(const std::vector<std::string>& pems, const Check& check) {
  std::lock_guard<std::mutex> guard(ReplaceLock());
  const std::string staging = MakeStaging();
  if (staging.empty()) return Outcome::Failed;
  std::string main;
  std::vector<std::string> others;
  Outcome outcome = Outcome::Failed;
  // An empty list ends as Failed, so the folder is never swapped for one without certificates.
  if (!pems.empty() && WriteAll(staging, pems, &main, &others)) {
    outcome = !check(main, others) ? Outcome::Refused
              : SwapIn(staging, Dir()) ? Outcome::Replaced
                                       : Outcome::Failed;
  }
  // Runs for every outcome: the path holds the old folder after an exchange, the rejected or
  // partial new one otherwise, and nothing after a first installation.
  plat::RemoveTree(staging);
  if (outcome == Outcome::Replaced) SyncDir(plat::ConfigDir());
  return outcome;
}
