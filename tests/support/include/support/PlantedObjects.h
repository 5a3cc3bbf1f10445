#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// What another local user can plant for a user whose named objects lived under names anyone
// can compute: tests check that none of it keeps the user from anything.
namespace support {

// The /dev/shm object under which anyone can compute a user's named event: the uid, a hash
// (FNV-1a) of the runtime folder's path, and the event's name in its %XX form.
std::string ComputableEventObject(uid_t uid, const std::string& runtimeDir, std::string_view encodedName);

// Plants it as the planter's (mode 0600, so the user cannot even open it); false when it
// could not be made.
bool PlantEventObject(const std::string& path, uid_t planter);

}  // namespace support
