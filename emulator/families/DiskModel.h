#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The records of the emulated cloud disk, as its store keeps them (docs/emulator.md).
namespace emu::disk {

// Fixed catalogue ids, the same text in every account.
inline constexpr char kRootId[] = "00019700101000000001";
inline constexpr char kRootParent[] = "root";  // the root's parent id
inline constexpr char kPhonePictures[] = "00019700101000000043";
inline constexpr char kPhoneVideos[] = "00019700101000000044";
inline constexpr char kPhoneFiles[] = "00019700101000000046";
inline constexpr char kRecycleBin[] = "00019700101000000054";
inline constexpr char kFormalFolder[] = "00019700101000000500";
inline constexpr char kDraftFolder[] = "00019700101000000502";
inline constexpr char kPublicFolder[] = "00019700101000000503";

struct Folder {
  std::string id;
  std::string owner;
  std::string parent;
  std::string name;
  std::string type = "0";
  bool fixed = false;   // one of the fixed folders: never renamed, moved, copied or deleted
  bool hidden = false;  // in the whole tree only, never in listings
  bool deleted = false;
  std::string created;  // yyyyMMddHHmmss, UTC
  std::string updated;
  std::int64_t etag = 1;
  std::string openType = "0";
};

struct File {
  std::string id;
  std::string owner;
  std::string parent;
  std::string name;
  std::int64_t size = 0;
  std::string digest;  // MD5 of the body, upper-case hexadecimal: the blob's name
  std::int64_t version = 1;
  std::int64_t etag = 1;
  std::string description;
  std::vector<std::string> tags;
  std::string created;
  std::string updated;
  std::string realId;  // a link's source file
  std::string openType = "0";
  std::string auditResult;
  std::string safeState = "0";
  std::int64_t browsed = 0;
  std::int64_t downloaded = 0;
  bool deleted = false;
};

// One stored body of a file; the current one among them.
struct Version {
  std::string file;
  std::int64_t version = 0;
  std::int64_t size = 0;
  std::string digest;
  std::string updated;
};

// One entry of an account's change log, which incremental sync replays.
struct Change {
  std::int64_t seq = 0;
  char kind = 'D';       // 'D' folder, 'F' file
  std::string item;
  char op = 'P';         // 'P' created or changed, 'X' deleted, 'M' moved away from parent
  std::string parent;    // 'X': the parent at deletion; 'M': the parent it left
};

// A member of a virtual folder.
struct Member {
  std::string item;
  char kind = 'D';
};

}  // namespace emu::disk
