/*
 * Carries out the qs-disk commands. Run hands the table to RunCommand, which checks the argument
 * count, signs in, creates disk_ and calls the matching handler. Handlers turn paths into entries,
 * act on their ids and append text to out_ or err_; what they return is the exit status. disk_ is
 * null until sign-in has succeeded, so handlers must be reached through RunCommand.
 */
#include "DiskTool.h"

#include "AwaitedReply.h"
#include "CloudTransfer.h"
#include "QuorelSdk/SdkLogin.h"
#include "plat/Text.h"

// A row holds the name, the least and greatest number of arguments, and the handler. Handlers
// index args up to their minimum without a test, so lowering a minimum here needs a check there,
// as Ls has.
const DiskTool::Command DiskTool::kCommands[] = {
    {"ls", 0, 1, &DiskTool::Ls},    {"tree", 0, 0, &DiskTool::Tree}, {"mkdir", 1, 1, &DiskTool::Mkdir},
    {"mv", 2, 2, &DiskTool::Mv},    {"cp", 2, 2, &DiskTool::Cp},     {"rm", 1, 1, &DiskTool::Rm},
    {"put", 2, 2, &DiskTool::Put},  {"get", 2, 2, &DiskTool::Get},   {"info", 0, 0, &DiskTool::Info},
};

int DiskTool::Run(const Args& args) { return RunCommand(args, kCommands); }

namespace {

constexpr plat::DWORD kReplyWaitMs = 60000;
constexpr char kRootStays[] = "the root is never moved, copied or deleted";

std::string Utf8(const std::wstring& text) { return plat::ToUtf8(text); }

// A folder shows "-" for its size, which keeps four fields on the line; the name comes last, so
// spaces in it do not shift the others.
std::string EntryLine(const CloudEntry& entry) {
  return std::string(entry.folder ? "d " : "f ") + (entry.folder ? "-" : Utf8(entry.size)) + " " + Utf8(entry.id) +
         " " + Utf8(entry.name) + "\n";
}

// The last name of a local path.
std::wstring BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return plat::FromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

int DiskTool::TransferResult(const char* what, int code, unsigned state) {
  if (code == 0) return 0;
  // A state of 0 can mean that the upload did not start: callers pass 0 in, and Put then leaves it
  // alone.
  if (code == CloudTransfer::kTransferFailed) err_ += "qs-disk: transfer state " + std::to_string(state) + "\n";
  return Fail(what, code);
}

int DiskTool::Refuse(const std::string& path, const char* why) {
  err_ += "qs-disk: " + (path.empty() ? std::string("/") : path) + ": " + why + "\n";
  return 1;
}

int DiskTool::Missing(const std::string& path) { return Refuse(path, "no such file or folder"); }

int DiskTool::Find(const std::string& path, CloudEntry* entry) {
  bool found = false;
  if (int rc = disk_->Resolve(path, entry, &found)) return Fail("listing", rc);
  return found ? 0 : Missing(path);
}

int DiskTool::Ls(const Args& args) {
  CloudEntry entry;
  if (int rc = Find(args.empty() ? "" : args[0], &entry)) return rc;
  if (!entry.folder) {
    out_ += EntryLine(entry);
    return 0;
  }
  std::vector<CloudEntry> entries;
  if (int rc = disk_->List(entry.id, &entries)) return Fail("listing", rc);
  for (const CloudEntry& e : entries) out_ += EntryLine(e);
  return 0;
}

void DiskTool::PrintTree(const CloudEntry& folder, int depth, int* result) {
  std::vector<CloudEntry> entries;
  if (int rc = disk_->List(folder.id, &entries)) {
    *result = rc;
    return;
  }
  for (const CloudEntry& entry : entries) {
    out_ += std::string(2 * depth, ' ') + Utf8(entry.name) + (entry.folder ? "/" : "  " + Utf8(entry.size)) + "\n";
    // After a failure no more folders are opened, but entries already listed are still printed, so
    // the output can be partial.
    if (entry.folder && *result == 0) PrintTree(entry, depth + 1, result);
  }
}

int DiskTool::Tree(const Args&) {
  int result = 0;
  out_ += "/\n";
  PrintTree(CloudDisk::Root(), 1, &result);
  return result == 0 ? 0 : Fail("listing", result);
}

int DiskTool::Mkdir(const Args& args) {
  CloudEntry parent;
  std::wstring name;
  bool found = false;
  if (int rc = disk_->ResolveParent(args[0], &parent, &name, &found)) return Fail("listing", rc);
  // Parents are not created: "a/b/c" needs a/b to exist. The root has no last name and ends here
  // too.
  if (!found || name.empty()) return Missing(args[0]);
  CloudEntry made;
  if (int rc = disk_->MakeFolder(parent.id, name, &made)) return Fail("mkdir", rc);
  out_ += EntryLine(made);
  return 0;
}

int DiskTool::MoveOrCopy(const Args& args, bool copy) {
  CloudEntry source;
  CloudEntry target;
  if (int rc = Find(args[0], &source)) return rc;
  if (int rc = Find(args[1], &target)) return rc;
  // Compared by id, so "/", "//" and an empty path are all recognised as the root.
  if (source.id == CloudDisk::Root().id) return Refuse(args[0], kRootStays);
  if (!target.folder) return Refuse(args[1], "not a folder");
  const int rc = copy ? disk_->Copy(source, target) : disk_->Move(source, target);
  return rc == 0 ? 0 : Fail(copy ? "cp" : "mv", rc);
}

int DiskTool::Mv(const Args& args) { return MoveOrCopy(args, false); }

int DiskTool::Cp(const Args& args) { return MoveOrCopy(args, true); }

int DiskTool::Rm(const Args& args) {
  CloudEntry entry;
  if (int rc = Find(args[0], &entry)) return rc;
  if (entry.id == CloudDisk::Root().id) return Refuse(args[0], kRootStays);
  const int rc = disk_->Remove(entry);
  return rc == 0 ? 0 : Fail("rm", rc);
}

int DiskTool::Put(const Args& args) {
  CloudEntry folder;
  std::wstring name;
  bool found = false;
  // If docs is a folder, "put x.jpg docs" stores docs/x.jpg. If the path names a file or nothing,
  // as docs/y.jpg may, its parent becomes the folder and y.jpg the name. ResolveParent overwrites
  // found, which then tells whether the parent exists.
  if (int rc = disk_->Resolve(args[1], &folder, &found)) return Fail("listing", rc);
  if (found && folder.folder) {
    name = BaseName(args[0]);
  } else if (int rc = disk_->ResolveParent(args[1], &folder, &name, &found)) {
    return Fail("listing", rc);
  }
  if (!found || name.empty()) return Missing(args[1]);
  unsigned state = 0;
  const int rc = CloudTransfer(*disk_).Put(args[0], folder, name, &state);
  if (rc == CloudTransfer::kLocalFile) return Refuse(args[0], "cannot be read");
  return TransferResult("put", rc, state);
}

int DiskTool::Get(const Args& args) {
  CloudEntry file;
  if (int rc = Find(args[0], &file)) return rc;
  if (file.folder) return Refuse(args[0], "a folder, not a file");
  unsigned state = 0;
  // args[1] is the full local file name; unlike put, no name is added to it.
  const int rc = CloudTransfer(*disk_).Get(file, args[1], &state);
  if (rc == CloudTransfer::kLocalFile) return Refuse(args[1], "cannot be written");
  return TransferResult("get", rc, state);
}

int DiskTool::Info(const Args&) {
  using Reply = AwaitedReply<tagGetDiskInfoRet>;
  // The reply arrives on another thread and is collected by Wait, which gives -1 after 60 seconds
  // without one. Both calls must use the same Reply type, since the slot they share belongs to the
  // record type.
  if (int rc = getDiskInfo({disk_->Account()}, &Reply::Deliver, nullptr)) return Fail("info", rc);
  tagGetDiskInfoRet ret;
  if (int rc = Reply::Wait(kReplyWaitMs, &ret)) return Fail("info", rc);
  out_ += "disk size: " + Utf8(ret.diskSize) + " MiB\nfree: " + Utf8(ret.freeDiskSize) + " MiB\n";
  return 0;
}
