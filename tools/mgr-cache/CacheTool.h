#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cache/Manager/CCacheManager.h"
#include "CacheView.h"
#include "CloudTool.h"

inline constexpr char kCacheUsage[] =
    "usage: mgr-cache ACCOUNT PASSWORD COMMAND [ARGS]\n"
    "  sync                  runs the scanner until the cache holds the whole catalogue;\n"
    "                        prints the numbers of folders and files in it\n"
    "  ls [PATH]             entries of a folder (or the file) from the cache, in the view's\n"
    "                        order, one a line: kind (d or f), size, id, name; when the\n"
    "                        cloud's listing fails, the cached entries, and a note saying so\n"
    "                        on standard error\n"
    "  search WORD           entries of the cache whose names hold WORD, as ls prints them\n"
    "  mkdir PATH            a new folder\n"
    "  rename PATH NEWNAME   gives the file or folder a new name\n"
    "  mv PATH DSTFOLDER     moves PATH into the folder DSTFOLDER\n"
    "  rm PATH               deletes a file or a folder with everything in it\n"
    "Paths are names from the root separated by \"/\", found through the cache. The edits\n"
    "change the cloud and the cache together and print the result code; a delete of an\n"
    "entry the cloud no longer has (200000409) succeeds, as the cache takes it. Cache.db\n"
    "lies in the account's folder of the per-user data folder (ORVANEMGR_HOME prepared by\n"
    "cloud-emulator --client-home).\n"
    "Exit status: 0 on success, 1 for a path that is missing or of the wrong kind, 2 for a\n"
    "bad command line, else the failing result code's low 8 bits (1 when those are 0).\n"
    "A PASSWORD of \"-\" is read from standard input, one line (not echoed at a terminal):\n"
    "every local user can read a command line.\n";

// One sign-in and one command against the catalogue cache, driven as the file manager's
// view drives it: the cache is started for the signed-in account with the tool's view
// window, paths are walked folder by folder through the lists it shows, and the edits go
// through its edit tasks. Output is collected as text: what the command prints on Out,
// failures on Err.
class CacheTool : public CloudTool<CacheTool> {
 public:
  CacheTool() : CloudTool("mgr-cache", kCacheUsage) {}
  ~CacheTool();

  // The exit status for the command line (program name left out).
  int Run(const Args& args);

 private:
  // An entry found by path: a copy of its item (null for the root), the folder that holds
  // it and the list shown of that folder (the root's own for the root).
  struct Found {
    CacheItemPtr item;
    std::wstring parentId;
    ShownFolder listing;
    bool Folder() const { return !item || item->IsFile == kCacheItemFolder; }
    std::wstring Id() const;
  };

  static const Command kCommands[];

  int Sync(const Args& args);
  int Ls(const Args& args);
  int Search(const Args& args);
  int Mkdir(const Args& args);
  int Rename(const Args& args);
  int Mv(const Args& args);
  int Rm(const Args& args);

  // Starts the cache for the signed-in account with the view; 0 or the exit status.
  int Start();
  // Shows the folder; 0 or the exit status.
  int Show(const std::wstring& id, ShownFolder* shown);
  // Walks the names from the root, showing each folder on the way: the entry into *found,
  // the folder that holds it left shown. 0 or the exit status (path names it in a refusal).
  int Walk(const std::vector<std::wstring>& names, const std::string& path, Found* found);
  int Find(const std::string& path, Found* found);
  // The folder that would hold path, shown, and the last name of path.
  int FindParent(const std::string& path, Found* parent, std::wstring* name);
  // Waits for the edit's answer and prints its status; 0 when it succeeded (succeeded(status),
  // by default a status of 0), else the exit status.
  int Answer(const char* what, plat::UINT message, bool (*succeeded)(int status) = &Succeeded);
  static bool Succeeded(int status) { return status == 0; }
  // When the latest listing of the folder failed, says on Err that what path printed are
  // the cached entries.
  void NoteCached(const std::string& path, const std::wstring& folderId);
  int Refuse(const std::string& path, const char* why);
  void Print(const CacheItemList& items);

  std::unique_ptr<CCacheManager> cache_;
  std::unique_ptr<CacheView> view_;
};
