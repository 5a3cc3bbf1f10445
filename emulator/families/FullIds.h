#pragma once

#include <pugixml.hpp>

#include <string>

// Full catalogue and content ids: the service takes an id as the signed-in user's
// catalogue-id prefix (their user id) followed by the 20-character id the disk keeps.
namespace emu::disk {

inline constexpr std::size_t kBareIdLength = 20;

// The bare id that `id` means for the user: a bare id as it is, the user's own prefix
// followed by 20 characters as those 20; anything else (another user's prefix, a prefix
// before another length) as it is, which no lookup finds.
std::string BareId(const std::string& userId, const std::string& id);

// Rewrites below `fields` the text of every element whose name, or whose parent's name,
// holds "id" (any case): each comma-separated id through BareId. Call once per request,
// before a handler reads the fields.
void ReadFullIds(pugi::xml_node fields, const std::string& userId);

}  // namespace emu::disk
