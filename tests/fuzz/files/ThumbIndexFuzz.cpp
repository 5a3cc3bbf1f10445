// The thumbnail cleaner's index ("CacheCleaner.xml") as another program may have left it:
// read, then an entry appended and one replaced, as the cleaner records thumbnails. The
// entries read must survive a rewrite of the index, and the appended entry must read back.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTemp.h"
#include "ThumbCleaner/ThumbIndexFile.h"

namespace {

const ThumbEntry kAdded{L"fuzz-id", L"/cloud/我的文件夹/a <&\"'> b.jpg", L"123456"};

bool Same(const ThumbEntry& a, const ThumbEntry& b) { return a.id == b.id && a.path == b.path && a.time == b.time; }

// The entries by id, the first of an id kept, as the cleaner records them.
ThumbEntries ById(const std::vector<ThumbEntry>& entries) {
  ThumbEntries byId;
  for (const ThumbEntry& entry : entries) byId.emplace(entry.id, entry);
  return byId;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::Folder("thumb_index");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string index = fuzztemp::Write("CacheCleaner.xml", data, size);
  std::vector<ThumbEntry> entries;
  if (!thumbindex::Read(index, entries)) return 0;

  const ThumbEntries byId = ById(entries);
  const std::string rewritten = fuzztemp::Folder("thumb_index") + "/Rewritten.xml";
  std::vector<ThumbEntry> again;
  if (!thumbindex::Write(rewritten, byId) || !thumbindex::Read(rewritten, again) || again.size() != byId.size()) {
    std::abort();
  }
  auto it = byId.begin();
  for (const ThumbEntry& entry : again) {
    if (!Same(entry, (it++)->second)) std::abort();
  }

  if (!thumbindex::Append(index, kAdded)) return 0;
  std::vector<ThumbEntry> appended;
  if (!thumbindex::Read(index, appended) || appended.empty() || !Same(appended.back(), kAdded)) std::abort();
  thumbindex::Replace(index, {kAdded.id, kAdded.path, L"654321"});
  return 0;
}
