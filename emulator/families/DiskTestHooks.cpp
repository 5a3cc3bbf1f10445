// The disk family's hooks for whole-program tests: folders made and the tree read back as
// the service holds it, so a test can set up names a user would type and check the end
// state of a session without signing in beside the client.
#include <json/json.h>

#include <functional>

#include "core/ReplyForms.h"
#include "families/DiskService.h"

namespace emu::disk {

namespace {

Reply JsonReply(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  Reply reply;
  reply.contentType = "application/json";
  reply.body = Json::writeString(writer, value);
  return reply;
}

// Appends the live entries below folder, parents first, each with its path from the root.
void AppendTree(const DiskTree& tree, const std::string& folder, const std::string& prefix, Json::Value& out) {
  for (const Folder* child : tree.ChildFolders(folder)) {
    Json::Value entry;
    entry["path"] = prefix + child->name;
    entry["id"] = child->id;
    entry["folder"] = true;
    out.append(entry);
    AppendTree(tree, child->id, prefix + child->name + "/", out);
  }
  for (const File* file : tree.ChildFiles(folder)) {
    Json::Value entry;
    entry["path"] = prefix + file->name;
    entry["id"] = file->id;
    entry["folder"] = false;
    entry["size"] = static_cast<Json::Int64>(file->size);
    entry["digest"] = file->digest;
    out.append(entry);
  }
}

}  // namespace

Reply DiskService::MakeFolderHook(const Request& request) {
  const std::string account = request.Param("account");
  const std::string name = request.Param("name");
  if (name.empty()) return StatusReply(400);
  if (!accounts_.Find(account)) return StatusReply(404);
  if (int rc = EnsureDisk(account)) return DiskResult(rc);
  const std::string parent = request.Param("parent").empty() ? kRootId : request.Param("parent");
  Folder folder;
  if (int rc = state_.CreateFolder(account, parent, name, "0", NameClash::Refuse, &folder)) return DiskResult(rc);
  Json::Value reply;
  reply["catalogID"] = folder.id;
  return JsonReply(reply);
}

Reply DiskService::TreeHook(const Request& request) {
  const std::string account = request.Param("account");
  if (!accounts_.Find(account)) return StatusReply(404);
  if (int rc = EnsureDisk(account)) return DiskResult(rc);
  std::optional<DiskTree> tree;
  if (int rc = state_.Load(account, &tree)) return DiskResult(rc);
  Json::Value entries(Json::arrayValue);
  AppendTree(*tree, kRootId, "", entries);
  return JsonReply(entries);
}

}  // namespace emu::disk
