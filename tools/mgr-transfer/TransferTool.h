#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CloudDisk.h"
#include "TransferSession.h"

class StopSignals;
struct TaskItemRecord;

inline constexpr char kTransferUsage[] =
    "usage: mgr-transfer ACCOUNT PASSWORD COMMAND [ARGS]\n"
    "  upload LOCAL CLOUDFOLDER    queues a local file, or a folder with everything in it,\n"
    "                              for upload into the cloud folder\n"
    "  download CLOUDPATH LOCALDIR queues a cloud file or folder for download into the\n"
    "                              local folder\n"
    "  run                         transfers the queue's items until none waits or runs;\n"
    "                              each second one progress line per item, as list prints it,\n"
    "                              and at the end the items it saw and every failed item\n"
    "                              with its failures\n"
    "  list                        the queue's items, one a line: id, kind, state, bytes\n"
    "                              done, bytes in all, name; below a failed item, a line\n"
    "                              \"  failed: PATH: REASON\" for each failure\n"
    "  pause ID|all                pauses an item, or every waiting and running item\n"
    "  resume ID|all               lets a paused item wait again and retries a failed one;\n"
    "                              all does so for every item\n"
    "  delete ID                   removes an item from the queue\n"
    "The queue lies in the account's user.db in the per-user data folder (ORVANEMGR_HOME\n"
    "prepared by cloud-emulator --client-home) and is worked by one process at a time; a run\n"
    "that ended or was killed goes on where it stopped at the next run. Cloud paths are names\n"
    "from the root separated by \"/\". Exit status: 0 on success, 1 for a path or an item\n"
    "that is missing or of the wrong kind, 2 for a bad command line, 3 when an item is left\n"
    "failed after run, 128 + the signal when SIGINT or SIGTERM stopped run, else the failing result\n"
    "code's low 8 bits (1 when those are 0).\n"
    "A PASSWORD of \"-\" is read from standard input, one line (not echoed at a terminal):\n"
    "every local user can read a command line.\n";

// One sign-in and one command against the account's transfer queue. Lines go to out as
// they come (run prints while it works), failures to err.
class TransferTool {
 public:
  using Args = std::vector<std::string>;

  // signals are polled while run works.
  TransferTool(std::ostream& out, std::ostream& err, StopSignals& signals);
  TransferTool(const TransferTool&) = delete;
  TransferTool& operator=(const TransferTool&) = delete;

  // The exit status for the command line (program name left out).
  int Run(const Args& args);

 private:
  struct Command {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    int (TransferTool::*run)(const Args& args);
  };
  static const Command kCommands[];

  int Upload(const Args& args);
  int Download(const Args& args);
  int RunQueue(const Args& args);
  int List(const Args& args);
  int Pause(const Args& args);
  int Resume(const Args& args);
  int Delete(const Args& args);

  int Start(TransferSession::Mode mode);
  // Starts the engine without transfers, queues the request and prints its item.
  int QueueRequest(std::unique_ptr<TaskEvent> event);
  // The cloud entry at path into *entry; else the exit status.
  int FindCloud(const std::string& path, CloudEntry* entry);
  // The item named by text (an id) into *item, from the manager or else user.db; else the
  // exit status.
  int FindItem(const std::string& text, TaskItemRecord* item);
  void PrintItem(const TaskItemRecord& item);
  // The failure lines of a failed item, from its element rows in user.db.
  void PrintFailures(int taskItemId);
  int Usage();
  int Refuse(const std::string& what, const char* why);
  // The session's failure, reported with its reason.
  int Failed(int code);
  int ListingFailed(int code);

  std::ostream& out_;
  std::ostream& err_;
  StopSignals& signals_;
  TransferSession session_;
  std::unique_ptr<CloudDisk> disk_;
};
