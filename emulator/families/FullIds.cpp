/*
 * Strips the signed-in user's prefix from the ids in a request's XML, in place. ReadFullIds walks
 * the tree, BareIdList splits each matching text at its commas, and BareId cuts one id or leaves
 * it alone.
 */
#include "families/FullIds.h"

namespace emu::disk {

namespace {

// Id elements: "catalogID", "parentCatalogId", and the items of id lists ("contentIDs",
// "catalogIDList", "coIDLst").
bool HoldsId(const char* name) {
  // Matches the two letters anywhere, so "width" counts as well.
  for (const char* c = name; c[0] != '\0' && c[1] != '\0'; ++c) {
    if ((c[0] == 'i' || c[0] == 'I') && (c[1] == 'd' || c[1] == 'D')) return true;
  }
  return false;
}

std::string BareIdList(const std::string& userId, const std::string& text) {
  std::string bare;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // For the last item `comma` is npos, and substr stops at the end of the text.
    bare += BareId(userId, text.substr(start, comma - start));
    if (comma == std::string::npos) return bare;
    bare += ',';
    start = comma + 1;
  }
}

}  // namespace

std::string BareId(const std::string& userId, const std::string& id) {
  // A bare id stays whole even if it begins with the user id.
  if (userId.empty() || id.size() != userId.size() + kBareIdLength || id.compare(0, userId.size(), userId) != 0) {
    return id;
  }
  return id.substr(userId.size());
}

void ReadFullIds(pugi::xml_node fields, const std::string& userId) {
  if (userId.empty()) return;
  for (pugi::xml_node child : fields.children()) {
    if (child.type() != pugi::node_element) continue;
    if (child.first_child().type() == pugi::node_pcdata && (HoldsId(child.name()) || HoldsId(fields.name()))) {
      const std::string text = child.text().get();
      if (const std::string bare = BareIdList(userId, text); bare != text) child.text().set(bare.c_str());
    }
    ReadFullIds(child, userId);
  }
}

}  // namespace emu::disk
