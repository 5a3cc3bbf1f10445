/*
 * Sends one command to the running client as a single call over the local channel and turns each
 * failure into false.
 */
#include "IpcWindow/NotifyMgrToDeal.h"

#include <string>

#include "IpcWindow/IpcFrame.h"
#include "plat/LocalClient.h"

namespace {

constexpr plat::DWORD kWaitMs = 1000;

}  // namespace

bool NotifyMgrToDeal(int command, int value, std::string_view data) {
  plat::LocalClient client;
  if (client.Connect(ipc::kChannelName, kWaitMs) != plat::ERROR_SUCCESS) return false;
  client.SetMaxFrame(ipc::kMaxFrameBytes);
  std::string reply;
  std::string intData = ipc::IntBytes(value);
  // intData is a named local because the view taken from it must stay valid until EncodeFrame has
  // copied the bytes.
  std::string frame = ipc::EncodeFrame(command, data.empty() ? std::string_view(intData) : data);
  // A reply shorter than four bytes reads as 0 and so counts as refused.
  return client.Call(frame, &reply, kWaitMs) == plat::ERROR_SUCCESS && ipc::ReadInt(reply) == 1;
}
