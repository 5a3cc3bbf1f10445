/*
 * Builds the demo tree from two constant tables, folders first because the files need the ids
 * these receive. The first failing step ends the seeding and its code is returned.
 */
#include <map>
#include <string>

#include "families/DiskService.h"

namespace emu::disk {

namespace {

struct SeedFile {
  const char* folder;  // a folder of kSeedFolders, or empty for the root
  const char* name;
  const char* text;
};

constexpr const char* kSeedFolders[] = {"文档", "照片", "Music"};

constexpr SeedFile kSeedFiles[] = {
    {"", "hello.txt", "Hello from the cloud disk.\n"},
    {"文档", "readme.txt", "This folder holds the demo account's documents.\n"},
    {"文档", "plan.md", "# Plan\n\n- upload\n- download\n- share\n"},
    {"照片", "sunset.jpg", "not really a picture, but the disk cannot tell\n"},
    {"Music", "playlist.txt", "1. Morning\n2. Noon\n3. Evening\n"},
};

}  // namespace

int SeedDemoDisk(DiskState& state, const std::string& owner) {
  // The empty name maps to the root, so root files need no special case.
  std::map<std::string, std::string> ids{{"", kRootId}};
  for (const char* name : kSeedFolders) {
    Folder folder;
    if (int rc = state.CreateFolder(owner, kRootId, name, "0", NameClash::UseExisting, &folder)) return rc;
    ids[name] = folder.id;
  }
  File file;
  for (const SeedFile& seed : kSeedFiles) {
    // The lookup would insert an empty id for an unknown name, so a folder named in kSeedFiles
    // must also be in kSeedFolders.
    if (int rc = state.PutFile(owner, ids[seed.folder], seed.name, seed.text, &file)) return rc;
  }
  return 0;
}

}  // namespace emu::disk
