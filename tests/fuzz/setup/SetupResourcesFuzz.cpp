// The resources appended to a setup program, as an upgrade downloads such a file and opens
// it: the index is read, every item is looked up, read, checked, read again in chunks and
// unpacked into a new file, and the bootstrapper unpacks its list of items into its private
// work folder and would start the installer from there. Nothing may land outside the work
// folder, which is gone afterwards; an unpacked item is whole and checked, or not there.
//
// Input: a byte of options, then the file. Option 1 writes the index's true digest into the
// trailer and option 2 each item's true digest into the index, so that mutations reach past
// the digest checks (a fuzzer cannot make SHA-256 digests).

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Bootstrap/SetupShell.h"
#include "FuzzTemp.h"
#include "Resource/ByteOrder.h"
#include "Resource/ExtractFile.h"
#include "Resource/ResourceFormat.h"
#include "Resource/ResourceReader.h"
#include "Resource/Sha256.h"
#include "Resource/SetupItems.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kFixIndexDigest = 1;
constexpr std::uint8_t kFixItemDigests = 2;

struct Trailer {
  std::uint64_t indexOffset = 0;
  std::uint64_t indexSize = 0;
  std::size_t at = 0;  // where the trailer starts
};

bool FindTrailer(const std::string& file, Trailer* trailer) {
  if (file.size() < setupres::kTrailerSize) return false;
  trailer->at = file.size() - setupres::kTrailerSize;
  if (std::memcmp(file.data() + trailer->at, setupres::kResourceMagic, sizeof setupres::kResourceMagic) != 0)
    return false;
  std::size_t pos = trailer->at + sizeof setupres::kResourceMagic;
  setupres::TakeLe(file, &pos, &trailer->indexOffset);
  setupres::TakeLe(file, &pos, &trailer->indexSize);
  return trailer->indexOffset <= trailer->at && trailer->indexSize <= trailer->at - trailer->indexOffset;
}

void PutDigest(std::string& file, std::size_t at, const setupres::Digest& digest) {
  std::memcpy(file.data() + at, digest.data(), digest.size());
}

// Each entry the index holds gets the digest of the bytes it names, while its fields last.
void FixItemDigests(std::string& file, const Trailer& trailer) {
  std::size_t pos = static_cast<std::size_t>(trailer.indexOffset);
  const std::size_t end = pos + static_cast<std::size_t>(trailer.indexSize);
  const std::string_view index(file.data(), end);
  for (;;) {
    std::uint32_t typeLength = 0, number = 0, mode = 0;
    std::uint64_t offset = 0, size = 0;
    std::string_view type;
    if (!setupres::TakeLe(index, &pos, &typeLength) || !setupres::TakeBytes(index, &pos, typeLength, &type) ||
        !setupres::TakeLe(index, &pos, &number) || !setupres::TakeLe(index, &pos, &mode) ||
        !setupres::TakeLe(index, &pos, &offset) || !setupres::TakeLe(index, &pos, &size) || end - pos < 32) {
      return;
    }
    if (offset <= file.size() && size <= file.size() - offset)
      PutDigest(file, pos, setupres::Sha256::Of(std::string_view(file).substr(offset, size)));
    pos += 32;
  }
}

void FixDigests(std::string& file, std::uint8_t options) {
  Trailer trailer;
  if (!FindTrailer(file, &trailer)) return;
  if (options & kFixItemDigests) FixItemDigests(file, trailer);
  if (options & kFixIndexDigest) {
    const std::string_view index = std::string_view(file).substr(trailer.indexOffset, trailer.indexSize);
    PutDigest(file, trailer.at + 8 + 8 + 8, setupres::Sha256::Of(index));
  }
}

std::string Folder(const char* name) { return fuzztemp::Folder("setup_resources") + "/" + name; }

// Every item found again by type and number, read whole and in chunks, checked and unpacked.
void ReadItems(const setupres::ResourceReader& reader) {
  const std::string extracted = Folder("extract/item");
  for (const setupres::ResourceEntry& entry : reader.Entries()) {
    const setupres::ResourceEntry* found = reader.Find(entry.type, entry.number);
    if (found == nullptr || found->type != entry.type || found->number != entry.number) std::abort();
    std::string whole;
    const int read = reader.Read(entry, &whole);
    if (read == 0 && whole.size() != entry.size) std::abort();
    if ((read == 0) != (reader.Verify(entry) == 0)) std::abort();
    std::string chunks, chunk;
    std::uint64_t pos = 0;
    do {
      if (reader.ReadChunk(entry, &pos, &chunk) != 0) std::abort();
      chunks += chunk;
    } while (!chunk.empty());
    if (read == 0 && chunks != whole) std::abort();
    const int rc = setupres::ExtractToNewFile(reader, entry, extracted);
    struct stat info {};
    const bool there = ::lstat(extracted.c_str(), &info) == 0;
    if (rc != 0 && there) std::abort();  // a failed unpack leaves nothing
    if (rc == 0 && (!there || !S_ISREG(info.st_mode) || fuzztemp::Read(extracted) != whole ||
                    (info.st_mode & 07777) != (entry.mode & 0755)))
      std::abort();
    ::unlink(extracted.c_str());
  }
}

// Below work: folders and regular files only, the installer among them.
plat::DWORD CheckWorkFolder(const plat::SpawnRequest& request, pid_t*) {
  const fs::path installer = request.argv.at(0);
  const fs::path work = installer.parent_path();
  if (work.parent_path() != Folder("shell")) std::abort();
  if (!fs::is_regular_file(fs::symlink_status(installer))) std::abort();
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work)) {
    const fs::file_type type = entry.symlink_status().type();
    if (type != fs::file_type::regular && type != fs::file_type::directory) std::abort();
  }
  return 2;  // not started: the shell goes on to remove its folder
}

// The fuzz folder holds what the program put there and nothing else; the shell's parent is
// empty again.
void CheckNothingElse() {
  static const std::set<std::string> kOurs = {"setup.bin", "extract", "shell", "home"};
  for (const fs::directory_entry& entry : fs::directory_iterator(fuzztemp::Folder("setup_resources")))
    if (kOurs.count(entry.path().filename().string()) == 0) std::abort();
  if (!fs::is_empty(Folder("shell")) || !fs::is_empty(Folder("extract"))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::UseHome("setup_resources");
  fs::create_directories(Folder("extract"));
  fs::create_directories(Folder("shell"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  FixDigests(file, data[0]);
  const std::string path = fuzztemp::Write("setup.bin", file);

  setupres::ResourceReader reader;
  const int rc = reader.Open(path);
  if (rc != 0 && (rc != ENOENT && rc != EBADMSG)) std::abort();
  if (rc != 0 && !reader.Entries().empty()) std::abort();
  ReadItems(reader);

  setupshell::ShellEnv env;
  env.args = {"/SLIENT"};
  env.selfFile = path;
  env.workParent = Folder("shell");
  env.extract = setupres::ExtractToNewFile;
  env.spawn = CheckWorkFolder;
  const int code = setupshell::RunSetupShell(env);
  if (code != setupshell::kUnpackFailed && code != setupshell::kInstallerNotStarted) std::abort();
  CheckNothingElse();
  return 0;
}
