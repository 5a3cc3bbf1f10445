#include "Bootstrap/SetupShell.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sstream>

#include "Archive/ArchivePath.h"
#include "Resource/SetupItems.h"
#include "plat/Folders.h"
#include "plat/NamedEvent.h"

namespace setupshell {

namespace {

struct Item {
  const setupres::ResourceEntry* entry = nullptr;
  std::string path;  // relative to the work folder
};

// The list item's "NUMBER PATH" lines, then the installer; false for a list that names a
// missing item or an unsafe path.
bool ListItems(const setupres::ResourceReader& reader, std::vector<Item>* items) {
  using namespace setupres;
  const ResourceEntry* listEntry = reader.Find(kFileType, kFileListNumber);
  const ResourceEntry* installer = reader.Find(kInstallerType, kInstallerNumber);
  std::string list;
  if (listEntry == nullptr || installer == nullptr || reader.Read(*listEntry, &list) != 0) return false;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0 ||
        line.find_first_not_of("0123456789") != blank || blank > 9) {
      return false;
    }
    const auto number = static_cast<std::uint32_t>(std::stoul(line.substr(0, blank)));
    Item item{reader.Find(kFileType, number), line.substr(blank + 1)};
    if (number == kFileListNumber || item.entry == nullptr || !setuparchive::IsSafeArchivePath(item.path) ||
        item.path == kInstallerName) {
      return false;
    }
    items->push_back(item);
  }
  items->push_back({installer, kInstallerName});
  return true;
}

constexpr char kWorkPrefix[] = "setup-";

// Removes the folders that earlier runs of the user left behind (a run that was killed never
// removed its own): while this run holds the single-instance event no other run uses one.
// remove_all deletes links, never what they point to.
void RemoveEarlierWorkFolders(const std::string& parent) {
  std::error_code error;
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == sizeof(kWorkPrefix) - 1 + 6 && name.rfind(kWorkPrefix, 0) == 0) left.push_back(entry.path());
  }
  for (const auto& path : left) std::filesystem::remove_all(path, error);
}

int ExitCodeOf(int rc) { return rc == ENOSPC || rc == EDQUOT ? kDiskFull : kUnpackFailed; }

// Unpacks every item below work; 0 or the errno value of the first failure.
int Unpack(const ShellEnv& env, const std::string& work) {
  setupres::ResourceReader reader;
  std::vector<Item> items;
  if (int rc = reader.Open(env.selfFile)) return rc;
  if (!ListItems(reader, &items)) return EBADMSG;
  for (const Item& item : items) {
    const std::filesystem::path target = std::filesystem::path(work) / item.path;
    // The work folder is ours alone and new, so its sub-folders are made plainly.
    if (int rc = plat::MakeDirs(target.parent_path().string(), 0700)) return rc;
    if (int rc = env.extract(reader, *item.entry, target.string())) return rc;
  }
  return 0;
}

void ShowError(const ShellEnv& env, const wchar_t* text) {
  if (!BoxesSuppressed(env.args) && env.showError) env.showError(text);
}

int RunInstaller(const ShellEnv& env, const std::string& work) {
  plat::SpawnRequest request;
  request.argv.push_back(plat::JoinPath(work, setupres::kInstallerName));
  request.argv.insert(request.argv.end(), env.args.begin(), env.args.end());
  pid_t pid = 0;
  if (env.spawn(request, &pid) != plat::ERROR_SUCCESS) {
    ShowError(env, kNotStartedText);
    return kInstallerNotStarted;
  }
  int code = kInstallerNotStarted;
  plat::WaitProcess(pid, plat::INFINITE, &code);
  return code;
}

}  // namespace

bool BoxesSuppressed(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += arg + " ";
  std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::toupper(c); });
  return line.find("/UPGRADESHELL") != std::string::npos || line.find("/SLIENT") != std::string::npos;
}

int RunSetupShell(const ShellEnv& env) {
  plat::NamedEvent shell;
  if (shell.Create(kShellEvent, false, true) == plat::ERROR_ALREADY_EXISTS) return kOtherShellRunning;
  std::string work = plat::JoinPath(env.workParent, std::string(kWorkPrefix) + "XXXXXX");
  int rc = plat::MakeDirs(env.workParent, 0700);
  if (rc == 0) RemoveEarlierWorkFolders(env.workParent);
  if (rc == 0 && ::mkdtemp(work.data()) == nullptr) rc = errno;
  if (rc != 0) {
    ShowError(env, rc == ENOSPC || rc == EDQUOT ? kDiskFullText : kUnpackFailedText);
    return ExitCodeOf(rc);
  }
  int code = 0;
  if ((rc = Unpack(env, work)) != 0) {
    code = ExitCodeOf(rc);
    ShowError(env, code == kDiskFull ? kDiskFullText : kUnpackFailedText);
  } else {
    code = RunInstaller(env, work);
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  return code;
}

}  // namespace setupshell
