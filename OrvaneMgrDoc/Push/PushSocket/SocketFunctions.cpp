/*
 * Adapts the socket's send and receive to text and whole blocks, reducing each outcome to a bool
 * and keeping a timeout apart in socket.timedOut.
 */
#include "Push/PushSocket/SocketFunctions.h"

#include "plat/Text.h"

bool SocketSend(const std::wstring& text, XmppSocket& socket, plat::DWORD waitMs) {
  const SocketIo io = socket.Send(plat::ToUtf8(text), waitMs);
  socket.timedOut = io == SocketIo::TimedOut;
  return io == SocketIo::Done;
}

bool SocketReceive(XmppSocket& socket, std::string& block, plat::DWORD waitMs) {
  block.assign(kReceiveBlockBytes, '\0');
  std::size_t received = 0;
  const SocketIo io = socket.Receive(block.data(), block.size(), received, waitMs);
  block.resize(received);
  socket.timedOut = io == SocketIo::TimedOut;
  // A timeout or a wake leaves the connection open, so a later receive can go on.
  if (io == SocketIo::Closed || io == SocketIo::Failed) socket.Close();
  return io == SocketIo::Done;
}
