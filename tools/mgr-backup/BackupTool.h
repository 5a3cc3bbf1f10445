#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "BackupSession.h"

class StopSignals;

inline constexpr char kBackupUsage[] =
    "usage: mgr-backup ACCOUNT PASSWORD COMMAND [ARGS]\n"
    "  bind LOCALDIR [CLOUDPARENT]  backs the local folder up into a new cloud folder of its\n"
    "                               name in CLOUDPARENT (the root when left out)\n"
    "  unbind LOCALDIR              stops backing the folder up\n"
    "  pause LOCALDIR|all           pauses a folder's backup, or every folder backing up\n"
    "  resume LOCALDIR|all          resumes a paused folder, or every paused one\n"
    "  list                         the bound folders, one a line: state, files done/total,\n"
    "                               failures, folder\n"
    "  run                          serves every bound folder (watching it for changes)\n"
    "                               until SIGINT or SIGTERM, printing each folder notice\n"
    "The folders and their state lie in the account's autoBackup.db in the per-user data\n"
    "folder (ORVANEMGR_HOME prepared by cloud-emulator --client-home); one run serves them\n"
    "at a time, and the other commands made meanwhile are carried out by that run. Cloud\n"
    "paths are names from the root separated by \"/\". Exit status: 0 on success, 1 for a\n"
    "folder that is missing or not bound, 2 for a bad command line, 32 when another process\n"
    "(a run, or a client of the account) serves the folders, else the failing result code's low\n"
    "8 bits (1 when those are 0).\n"
    "A command carried out by a run needs the password that run signed in with (else 1).\n"
    "A PASSWORD of \"-\" is read from standard input, one line (not echoed at a terminal):\n"
    "every local user can read a command line.\n";

// One sign-in and one command on the account's backup. Lines go to out, failures to err.
class BackupTool {
 public:
  using Args = std::vector<std::string>;

  BackupTool(std::ostream& out, std::ostream& err, StopSignals& signals);
  BackupTool(const BackupTool&) = delete;
  BackupTool& operator=(const BackupTool&) = delete;

  // The exit status for the command line (program name left out).
  int Run(const Args& args);

 private:
  struct Reply {
    int status = 0;   // the exit status
    std::string out;  // the lines for out
    std::string err;  // the failures for err
  };

  // Hands the command to the process that serves the account's folders, when one listens:
  // false when none does. That process checks the password against its own sign-in.
  bool Relay(const std::string& account, const std::string& password, const Args& request, Reply* reply);
  // The command with an engine of this process, after SignIn.
  Reply Here(const Args& request);
  // The command (its name and arguments) on the started engine of this process.
  Reply Execute(Args request);
  int Serve(const std::string& account);
  int Usage();

  std::ostream& out_;
  std::ostream& err_;
  StopSignals& signals_;
  BackupSession session_;
};
