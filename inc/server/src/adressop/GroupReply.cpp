/*
 * Turns a group list reply into a record, checking each JSON type before members are looked up,
 * since a lookup by name throws on a value that is neither object nor null.
 */
#include "server/src/adressop/ContactJson.h"
#include "server/src/adressop/IAdressOP.h"

namespace {

constexpr Json::ArrayIndex kMaxGroups = 5000;

tagGroupInfo ReadGroup(const Json::Value& entry) {
  // A non-object entry still yields a default record, so it keeps its place in the list.
  if (!entry.isObject()) return {};
  tagGroupInfo group;
  group.groupId = JsonWide(entry["groupId"]);
  group.isFake = JsonInt(entry["isFake"]);
  group.totalCount = JsonInt(entry["totalCount"]);
  group.createTime = JsonWide(entry["createTime"]);
  group.groupName = JsonWide(entry["groupName"]);
  group.contactUserId = JsonWide(entry["contactUserId"]);
  return group;
}

}  // namespace

int CIAdressOP::ParseGroupGetListRet(const std::wstring& reply, tagGroupGetListRet& ret) {
  // Set before parsing, so a rejected reply leaves -50 in the record too.
  ret.nErrorCode = -50;
  const std::optional<Json::Value> root = ParseContactJson(reply, "CIAdressOP::ParseGroupGetListRet");
  if (!root || !(root->isObject() || root->isNull())) return -50;
  ret.nErrorCode = JsonInt((*root)["error_code"]);
  ret.strErrorMsg = JsonWide((*root)["error_msg"]);
  const Json::Value& groups = (*root)["groups"];
  if (groups.isArray()) {
    for (Json::ArrayIndex i = 0; i < groups.size() && i < kMaxGroups; ++i) ret.groups.push_back(ReadGroup(groups[i]));
  }
  return ret.nErrorCode;
}
