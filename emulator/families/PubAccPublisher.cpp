/*
 * Turns a fixed table of public accounts into a disk owned by kPublisher and draws their logos.
 * PublishedFolders has the disk state run SeedPublisher through Ensure, then loads the tree and
 * maps each root folder's name, which is the account id, to its folder id. Publishes builds on
 * that map to tell whether a folder lies in a published area. LogoPng writes the picture bytes
 * directly with zlib, for the stored logo.png and for callers that want another size.
 */
#include "families/PubAccPublisher.h"

#include <zlib.h>

#include <cstdint>
#include <optional>

namespace emu::pubacc {

namespace {

// The position in this table picks the logo's colours, so inserting or reordering rows changes
// existing logos. The id doubles as the folder name.
constexpr PublicAccountSeed kSeeds[] = {
    {"pa001", "云盘新闻", "What is new on the cloud", "100", 120, 1, 0, true},
    {"pa002", "Photo Tips", "Better pictures every week", "100", 80, 1, 0, false},
    {"pa003", "旅行 笔记", "Places worth a trip", "200", 45, 0, 0, false},
    {"pa004", "Cloud_Helper", "Answers about the cloud disk", "100", 300, 0, 1, true},
    {"pa005", "100% Music", "A song a day", "200", 10, 1, 0, false},
    {"pa006", "半价_50% 优惠", "Deals of the week", "100", 5, 0, 0, false},
};

struct SeedEntry {
  const char* folder;  // empty: the published folder itself
  const char* name;
};

constexpr SeedEntry kEntries[] = {{"", "welcome.txt"}, {"", "notes.md"}, {"docs", "guide.txt"}};

std::string EntryText(const PublicAccountSeed& seed, const SeedEntry& entry) {
  return std::string(entry.name) + " of " + seed.name + "\n" + seed.desc + "\n";
}

int SeedPublisher(disk::DiskState& state, const std::string& owner) {
  for (const PublicAccountSeed& seed : kSeeds) {
    disk::Folder account;
    // UseExisting lets a repeated run go on with the folders already there instead of failing on
    // the name.
    if (int rc = state.CreateFolder(owner, disk::kRootId, seed.id, "0", disk::NameClash::UseExisting, &account)) return rc;
    disk::Folder docs;
    if (int rc = state.CreateFolder(owner, account.id, "docs", "0", disk::NameClash::UseExisting, &docs)) return rc;
    disk::File file;
    for (const SeedEntry& entry : kEntries) {
      const std::string& parent = entry.folder[0] == '\0' ? account.id : docs.id;
      if (int rc = state.PutFile(owner, parent, entry.name, EntryText(seed, entry), &file)) return rc;
    }
    if (int rc = state.PutFile(owner, account.id, "logo.png", LogoPng(&seed - kSeeds, 64), &file)) return rc;
  }
  return 0;
}

// Most significant byte first, as PNG requires: 64 becomes 00 00 00 40.
void PutUint32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum below covers type and data together.
  PutUint32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutUint32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

std::span<const PublicAccountSeed> Seeds() { return kSeeds; }

int PublishedFolders(disk::DiskState& state, std::map<std::string, std::string>* folders) {
  // Must come before Load, since it is what makes the disk on first use.
  if (int rc = state.Ensure(kPublisher, &SeedPublisher)) return rc;
  std::optional<disk::DiskTree> tree;
  if (int rc = state.Load(kPublisher, &tree)) return rc;
  for (const disk::Folder* folder : tree->ChildFolders(disk::kRootId)) (*folders)[folder->name] = folder->id;
  return 0;
}

bool Publishes(disk::DiskState& state, const std::string& folder) {
  std::map<std::string, std::string> published;
  std::optional<disk::DiskTree> tree;
  // Any disk error counts as not published, and so does a folder the publisher's tree does not
  // have.
  if (PublishedFolders(state, &published) || state.Load(kPublisher, &tree) || !tree->FindFolder(folder)) return false;
  for (const auto& [id, root] : published) {
    if (tree->IsWithin(folder, root)) return true;
  }
  return false;
}

std::string LogoPng(std::size_t index, int size) {
  // The results must fit a byte: the last seed, index 5, gives 215, 75 and 190. Red reaches 250 at
  // index 6 and would wrap at 7.
  const unsigned char red = static_cast<unsigned char>(40 + 35 * index);
  const unsigned char green = static_cast<unsigned char>(200 - 25 * index);
  const unsigned char blue = static_cast<unsigned char>(90 + 20 * index);
  // Each row is a filter byte and three bytes per pixel, so 145 bytes at size 48.
  std::string raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < size; ++x) {
      const bool border = x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
      raw.push_back(static_cast<char>(border ? 255 : red));
      raw.push_back(static_cast<char>(border ? 255 : green));
      raw.push_back(static_cast<char>(border ? 255 : blue));
    }
  }
  // The worst-case size, so compress has enough room; it then sets packedSize to the real length,
  // and the string is cut to it.
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(packedSize);
  std::string header;
  PutUint32(header, static_cast<std::uint32_t>(size));
  PutUint32(header, static_cast<std::uint32_t>(size));
  // The explicit length is needed because the bytes include zeros, which would end a C string
  // early.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no filter, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace emu::pubacc
