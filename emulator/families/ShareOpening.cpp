/*
 * Works out which account's disk lies behind something an account sees through a share.
 * SharerOpening is the base: it tries the folders shared with the account and then the published
 * ones. SharerOfFile and MemberDeletes build on it, the first for a single file and the second for
 * a batch that must all belong to one sharer. Each call reads the share tables and the sharers'
 * disks afresh and changes neither.
 */
#include "families/ShareOpening.h"

#include "families/PubAccPublisher.h"

#include <variant>
#include <vector>

namespace emu::shared {

std::optional<std::string> SharerOpening(disk::DiskState& state, const std::string& account,
                                         const std::string& folder) {
  std::vector<SqlRow> rows;
  if (state.Rows().Raw().Query("SELECT s.sharer, s.obj_id FROM share_object s JOIN share_member m ON m.share = s.id"
                               " WHERE m.sharee = ? AND s.obj_type = '0' ORDER BY s.id",
                               {account}, &rows)) {
    return std::nullopt;
  }
  for (const SqlRow& row : rows) {
    const auto* sharer = std::get_if<std::string>(&row[0]);
    const auto* object = std::get_if<std::string>(&row[1]);
    std::optional<disk::DiskTree> tree;
    // A share whose disk cannot be loaded is passed over, so a later share may still open the
    // folder.
    if (sharer == nullptr || object == nullptr || state.Load(*sharer, &tree)) continue;
    if (tree->FindFolder(folder) && tree->IsWithin(folder, *object)) return *sharer;
  }
  // Published folders come last, so a member's own share of the folder takes precedence over the
  // publisher.
  if (pubacc::Publishes(state, folder)) return std::string(pubacc::kPublisher);
  return std::nullopt;
}

std::optional<std::string> SharerOfFile(disk::DiskState& state, const std::string& account,
                                        const disk::File& file) {
  std::vector<SqlRow> rows;
  if (state.Rows().Raw().Query("SELECT 1 FROM share_object s JOIN share_member m ON m.share = s.id"
                               " WHERE m.sharee = ? AND s.sharer = ? AND s.obj_id = ? AND s.obj_type <> '0'",
                               {account, file.owner, file.id}, &rows)) {
    return std::nullopt;
  }
  if (!rows.empty()) return file.owner;
  std::optional<std::string> sharer = SharerOpening(state, account, file.parent);
  // The parent folder may be opened by a different sharer than the file's owner; that does not
  // open this file.
  if (sharer && *sharer == file.owner) return sharer;
  return std::nullopt;
}

namespace {

std::string LastId(const std::string& id) {
  const std::size_t slash = id.find_last_of('/');
  return slash == std::string::npos ? id : id.substr(slash + 1);
}

}  // namespace

std::optional<std::string> MemberDeletes(disk::DiskState& state, const std::string& account,
                                         const std::vector<std::string>& folders,
                                         const std::vector<std::string>& files, std::vector<std::string>* folderIds,
                                         std::vector<std::string>* fileIds) {
  // Stays unset until opens accepts a first entry and then binds the rest: after an entry of A,
  // one of B is refused.
  std::optional<std::string> owner;
  // The entry's parent folder lies in a folder shared by the one sharer of all entries.
  const auto opens = [&](const std::string& parent) {
    const std::optional<std::string> sharer = SharerOpening(state, account, parent);
    if (!sharer || *sharer == pubacc::kPublisher || (owner && *owner != *sharer)) return false;
    owner = sharer;
    return true;
  };
  for (const std::string& entry : folders) {
    const std::string id = LastId(entry);
    const std::optional<std::string> sharer = SharerOpening(state, account, id);
    std::optional<disk::DiskTree> tree;
    if (!sharer || state.Load(*sharer, &tree)) return std::nullopt;
    const disk::Folder* folder = tree->FindFolder(id);
    // Testing the parent rather than the folder protects the shared folder itself, unless another
    // share opens its parent.
    if (folder == nullptr || !opens(folder->parent)) return std::nullopt;
    folderIds->push_back(id);
  }
  for (const std::string& entry : files) {
    std::optional<disk::File> file;
    // The order matters: opens sets owner, which the last test dereferences.
    if (state.Rows().LoadFile(LastId(entry), &file) || !file || file->deleted || !opens(file->parent) ||
        file->owner != *owner) {
      return std::nullopt;
    }
    fileIds->push_back(file->id);
  }
  // With both lists empty this is still nullopt. After an earlier nullopt the id lists may be
  // partly filled, so use them only when an owner is returned.
  return owner;
}

}  // namespace emu::shared
