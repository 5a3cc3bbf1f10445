/*
 * Declares a command-line tool that runs one share, public-link or calendar command per process.
 * Run takes the arguments, and the private handlers each carry out one command and return an int.
 * ListShares and Find are lookups that hand results back through pointers, leaving the return
 * value free for a status.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CloudTool.h"

// A failing code of 500 (0x1F4) exits with 244, while 512 (0x200) has low bits 0 and exits with 1,
// since 0 would read as success. Codes can collide after this cut, so scripts need stderr to tell
// them apart.
inline constexpr char kShareUsage[] =
    "usage: qs-share ACCOUNT PASSWORD COMMAND [ARGS]\n"
    "  link PATH               a public link to a cloud path: link id, URL and password\n"
    "  links                   the account's links, one a line: id, URL, name\n"
    "  unlink LINKID           deletes a link\n"
    "  invite PATH ACCOUNT2    shares a cloud path with another account\n"
    "  shares sent|received    the shares, one a line: id, name, sharer\n"
    "  leave PATH              leaves a received share, named by its name or id\n"
    "  cal-put UID SUMMARY START END\n"
    "                          creates or replaces a calendar event; START and END in UTC\n"
    "                          as 20261215T090000Z\n"
    "  cal-list                the calendar's events, one a line: uid, tab, summary\n"
    "  cal-del UID             deletes a calendar event\n"
    "Cloud paths are names from the root separated by \"/\". The tool signs in as qs-login\n"
    "does (ORVANEMGR_HOME prepared by cloud-emulator --client-home). Exit status: 0 on\n"
    "success, 1 for a path, share or event that is missing, 2 for a bad command line, else the\n"
    "failing result code's low 8 bits (1 when those are 0), the code itself on stderr.\n"
    "A PASSWORD of \"-\" is read from standard input, one line (not echoed at a terminal):\n"
    "every local user can read a command line.\n";

// Enough for the vector pointer in ListShares; code that touches the elements needs the full
// definition.
struct tagDetailShareRspInfo;

// One sign-in and one share, public-link or calendar command.
class ShareTool : public CloudTool<ShareTool> {
 public:
  ShareTool() : CloudTool("qs-share", kShareUsage) {}

  // The exit status for the command line (program name left out).
  int Run(const Args& args);

 private:
  // Has no bound here, so its length is known only after the definition.
  static const Command kCommands[];

  int Link(const Args& args);
  int Links(const Args& args);
  int Unlink(const Args& args);
  int Invite(const Args& args);
  int Shares(const Args& args);
  int Leave(const Args& args);
  // Times are UTC: 10:00 at UTC+1 is passed as 090000Z.
  int CalPut(const Args& args);
  int CalList(const Args& args);
  int CalDel(const Args& args);

  // Every share the account sent (or received) into *shares.
  int ListShares(bool sent, std::vector<tagDetailShareRspInfo>* shares);
  int Find(const std::string& path, CloudEntry* entry);
  // The default kind doesn't fit calendar events, so a caller reporting one must pass its own.
  int Missing(const std::string& what, const char* kind = "file, folder or share");
};
