/*
 * Runs one command line: checks it against a table, then tries to hand the command to a process
 * already serving the account, and without one takes the folders' lock, signs in and runs an
 * engine here. The run command skips the handover and stays, answering other processes over the
 * local channel until a signal comes. Relayed and local commands both go through Execute and end
 * as a status with output and error text, which the asking process prints.
 */
#include "BackupTool.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "BackupCommands.h"
#include "CloudDisk.h"
#include "Engine/BackupFoldersLock.h"
#include "Records/BackupMessages.h"
#include "StopSignals.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "plat/LocalClient.h"
#include "plat/LocalServer.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kConnectMs = 2000;
// Bounds both the caller's wait for a reply and the read timeout of the serving side.
constexpr plat::DWORD kReplyMs = 600000;
constexpr plat::DWORD kTickMs = 100;
constexpr int kWrongPassword = 1;
constexpr char kControlPrefix[] = "mgr-backup-control-";

struct CommandRule {
  const char* name;
  std::size_t minArgs;
  std::size_t maxArgs;
};

constexpr CommandRule kCommands[] = {
    {"bind", 1, 2}, {"unbind", 1, 1}, {"pause", 1, 1}, {"resume", 1, 1}, {"list", 0, 0}, {"run", 0, 0},
};

// A local folder named on the command line as an absolute path without trailing '/'.
std::string LocalFolder(const std::string& text) {
  // This works on the text alone and follows no links: /home/a/../b/ becomes /home/b/, and the
  // loop below then leaves /home/b. The root keeps its slash.
  std::string path = std::filesystem::absolute(text).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string NoticeLine(const NoticeBoard::Notice& n) {
  // The path comes last, so spaces in it do not shift the fields before it.
  return "notice " + std::to_string(n.message) + " " + std::to_string(n.code) + " " +
         std::to_string(n.notice.nShowState) + " " + std::to_string(n.notice.nPercent) + " " +
         std::to_string(n.notice.nRemainCount) + " " + std::to_string(n.notice.listFailItem.size()) + " " +
         plat::ToUtf8(n.notice.strLocalPath) + "\n";
}

// The local channel of the process that serves the account, however it was typed (named
// as its folders' lock).
std::string ControlName(const std::string& account) {
  return kControlPrefix + plat::ToUtf8(BackupFoldersLock::LockAccount(plat::FromUtf8(account)));
}

}  // namespace

BackupTool::BackupTool(std::ostream& out, std::ostream& err, StopSignals& signals)
    : out_(out), err_(err), signals_(signals) {}

int BackupTool::Usage() {
  err_ << kBackupUsage;
  return 2;
}

int BackupTool::Run(const Args& args) {
  if (args.size() < 3) return Usage();
  const CommandRule* rule = nullptr;
  for (const CommandRule& candidate : kCommands) {
    if (args[2] == candidate.name) rule = &candidate;
  }
  const std::size_t extra = args.size() - 3;
  // The count starts after the command's name: bind takes a folder and perhaps a parent, so four
  // or five arguments in all, and a sixth gives the usage text.
  if (rule == nullptr || extra < rule->minArgs || extra > rule->maxArgs) return Usage();
  Args request(args.begin() + 2, args.end());
  // Made absolute before any handover, since the serving process may have another working
  // directory.
  if (extra >= 1 && request[1] != "all") request[1] = LocalFolder(request[1]);
  Reply reply;
  // A second sign-in would end the serving process's session: its commands go to it first.
  if (args[2] == "run" || !Relay(args[0], args[1], request, &reply)) {
    if (int rc = session_.TakeFolders(args[0]); rc != 0) {
      err_ << session_.Err();
      return rc;
    }
    if (int rc = session_.SignIn(args[0], args[1]); rc != 0) {
      err_ << session_.Err();
      return ExitStatus(rc);
    }
    if (args[2] == "run") return Serve(args[0]);
    reply = Here(request);
  }
  out_ << reply.out << std::flush;
  err_ << reply.err;
  return reply.status;
}

bool BackupTool::Relay(const std::string& account, const std::string& password, const Args& request, Reply* reply) {
  plat::LocalClient client;
  if (client.Connect(ControlName(account), kConnectMs) != plat::ERROR_SUCCESS) return false;
  Args frame{password};
  frame.insert(frame.end(), request.begin(), request.end());
  std::string answer;
  std::vector<std::string> fields;
  if (client.Call(EncodeFrame(frame), &answer, kReplyMs) == plat::ERROR_SUCCESS) fields = DecodeFrame(answer);
  // Once connected, even a missing answer returns true, with status 3: the server may have carried
  // the command out, and false would make Run do it again here.
  if (fields.size() != 3) {
    *reply = {3, "", "mgr-backup: the serving process did not answer\n"};
    return true;
  }
  *reply = {std::atoi(fields[0].c_str()), fields[1], fields[2]};
  return true;
}

BackupTool::Reply BackupTool::Here(const Args& request) {
  if (int rc = session_.Start(CBackupEngine::Mode::kCommands); rc != 0) return {ExitStatus(rc), "", session_.Err()};
  Reply reply = Execute(request);
  session_.Stop();
  return reply;
}

// A bind names its cloud parent by path: resolved here, with the session of this process.
BackupTool::Reply BackupTool::Execute(Args request) {
  Reply reply;
  if (request[0] == "bind") {
    if (!std::filesystem::is_directory(request[1])) return {1, "", "mgr-backup: " + request[1] + " is no folder\n"};
    CloudDisk disk(session_.Account());
    CloudEntry parent = CloudDisk::Root();
    bool found = true;
    // Two fields mean that no parent was named, and the root set above stands.
    if (request.size() == 3) {
      if (int rc = disk.Resolve(request[2], &parent, &found); rc != 0) {
        return {ExitStatus(rc), "",
                "mgr-backup: the cloud folder " + request[2] + " could not be read (" + std::to_string(rc) + ")\n"};
      }
    }
    if (!found || !parent.folder) return {1, "", "mgr-backup: no cloud folder " + request[2] + "\n"};
    // Swaps the parent's path for its id, which ExecuteCommand expects: {bind, /home/b, Docs}
    // becomes {bind, /home/b, id of Docs}.
    request.resize(2);
    request.push_back(plat::ToUtf8(parent.id));
  }
  reply.status = ExecuteCommand(session_.Engine(), session_.Board(), request, &reply.out);
  return reply;
}

// Serves the folders until a stop signal, carrying out the commands of other processes and
// printing each progress notice.
int BackupTool::Serve(const std::string& account) {
  if (int rc = session_.Start(CBackupEngine::Mode::kServe); rc != 0) {
    err_ << session_.Err();
    return ExitStatus(rc);
  }
  plat::LocalServer control([this](const std::string& frame) -> std::optional<std::string> {
    std::vector<std::string> fields = DecodeFrame(frame);
    // This reply stands for frames too short to hold a password and a command name.
    Reply reply{2, "", "mgr-backup: a bad request\n"};
    if (fields.size() >= 2 && !session_.SignedInWith(fields[0])) {
      reply = {kWrongPassword, "", "mgr-backup: the password is not the serving process's\n"};
    } else if (fields.size() >= 2) {
      reply = Execute(Args(fields.begin() + 1, fields.end()));
    }
    return EncodeFrame({std::to_string(reply.status), reply.out, reply.err});
  });
  control.SetReadTimeout(kReplyMs);
  // Opened after the engine's start, so that a caller who connects finds an engine to work on.
  control.Start(ControlName(account));
  out_ << "serving\n" << std::flush;
  while (signals_.Take() == 0) {
    // Takes progress and missing-folder notices only; answers stay on the board for the command
    // waiting in Await.
    for (const NoticeBoard::Notice& notice : session_.Board().TakeProgress()) out_ << NoticeLine(notice);
    out_ << std::flush;
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
  }
  // The channel is stopped before the engine, because its handler runs commands on that engine.
  control.Stop();
  session_.Stop();
  out_ << "tasks " << session_.Engine().Processor().TasksAdded() << "\n" << std::flush;
  return 0;
}
