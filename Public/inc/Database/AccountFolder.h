#pragma once

#include <string>

// The folder of an account's own data, <data folder>/<account>. The account text comes from
// outside (the sign-in, the host), so it becomes a folder name only when it is one plain
// name: not empty, not "." or "..", no '/' or '\', no control characters, no unpaired
// surrogates, at most 255 bytes in UTF-8. The folder must be a real folder directly in the
// data folder; a symbolic link in its place is never followed. Paths are UTF-8. Any thread.
namespace accountfolder {

bool IsSafeName(const std::wstring& account);

// Creates the folder (0700) when missing; its path, or empty when the name is refused or
// the folder cannot be made or is not a real folder.
std::string Make(const std::string& dataDir, const std::wstring& account);

// Where earlier versions kept an account's catalogue cache ("Cache", with Cache.db and the
// thumbnails): <data folder>/OrvaneMgr/<account>/Cache, outside the account's folder.
inline constexpr char kOlderCacheRoot[] = "OrvaneMgr";

// Moves the account's "Cache" folder from the earlier place into the account's folder
// (made when missing) unless the account's folder has one already, then removes the
// earlier folders it left empty. Nothing on the way is followed through a link. True when
// nothing is left to move (also when there was nothing); false for a refused name, a cache
// at both places, or a move that failed.
bool MoveOlderCache(const std::string& dataDir, const std::wstring& account);

// Deletes the folder with everything in it. Links inside are removed, never followed; a link
// in the folder's place is removed itself; any other entry of that name (a file of the data
// folder such as "account.db") is refused and kept. True when nothing is left (also when
// there was nothing); false for a refused name or entry or a part that could not be removed.
bool Delete(const std::string& dataDir, const std::wstring& account);

}  // namespace accountfolder
