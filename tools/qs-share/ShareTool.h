#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CloudDisk.h"
#include "LoginTool.h"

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
    "failing result code's low 8 bits (1 when those are 0), the code itself on stderr.\n";

struct tagDetailShareRspInfo;

// One sign-in and one share, public-link or calendar command. Output is collected as text: what the
// command prints on Out, failures on Err. Commands are rows of a table: a new command is
// one row and one handler.
class ShareTool {
 public:
  ShareTool() = default;
  ShareTool(const ShareTool&) = delete;
  ShareTool& operator=(const ShareTool&) = delete;

  // The exit status for the command line (program name left out).
  int Run(const std::vector<std::string>& args);

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  using Args = std::vector<std::string>;
  using Handler = int (ShareTool::*)(const Args& args);
  struct Command {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    Handler run;
  };
  static const Command kCommands[];

  int Link(const Args& args);
  int Links(const Args& args);
  int Unlink(const Args& args);
  int Invite(const Args& args);
  int Shares(const Args& args);
  int Leave(const Args& args);
  int CalPut(const Args& args);
  int CalList(const Args& args);
  int CalDel(const Args& args);

  // Every share the account sent (or received) into *shares.
  int ListShares(bool sent, std::vector<tagDetailShareRspInfo>* shares);
  int Find(const std::string& path, CloudEntry* entry);
  int Fail(const std::string& what, int code);
  int Missing(const std::string& what, const char* kind = "file, folder or share");
  int Usage();

  LoginTool login_;  // made first and ended last: the service library's set-up and shutdown
  std::unique_ptr<CloudDisk> disk_;
  std::string out_;
  std::string err_;
};
