#pragma once

#include <string>
#include <vector>

class CBackupEngine;
class NoticeBoard;

// The folder commands on a started engine: a request is the command's name and its
// arguments ("bind" LOCALDIR PARENTID, "unbind" LOCALDIR, "pause"/"resume" LOCALDIR|all,
// "list"), each sent to the event processor as its thread message and answered by the
// notice the engine posts back. The output lines go to text; the result is the exit status.
// The calling thread (a command line or the serving process's channel).
int ExecuteCommand(CBackupEngine& engine, NoticeBoard& board, const std::vector<std::string>& request,
                   std::string* text);

// A request or a reply as one frame of the local channel, and back.
std::string EncodeFrame(const std::vector<std::string>& fields);
std::vector<std::string> DecodeFrame(const std::string& frame);
