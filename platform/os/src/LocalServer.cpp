/*
 * Runs a listening socket on a thread of its own, both sharing ownership of the socket, and takes
 * them down together in Stop.
 */
#include "plat/LocalServer.h"

#include "ServerLoop.h"
#include "ServerSocket.h"

namespace plat {

LocalServer::LocalServer(Handler handler) : handler_(std::move(handler)) {}

LocalServer::~LocalServer() { Stop(kStopWaitMs); }

DWORD LocalServer::Start(std::string_view name) {
  if (socket_) return ERROR_ALREADY_EXISTS;
  auto socket = std::make_shared<detail::ServerSocket>();
  if (DWORD rc = socket->Listen(name)) return rc;
  // The thread keeps its own references, so it stays safe if it outlives this object.
  bool started = thread_.Start([socket, handler = handler_, max = maxFrame_, timeout = readTimeoutMs_](StopSignal& stop) {
    detail::ServerLoop(*socket, handler, max, timeout).Run(stop);
  });
  if (!started) return ERROR_NOT_ENOUGH_MEMORY;
  // Set only once the thread runs, so a failed Start can be tried again.
  socket_ = std::move(socket);
  return ERROR_SUCCESS;
}

bool LocalServer::Stop(DWORD ms) {
  if (!socket_) return true;
  socket_->RemoveFile();
  // The stop is requested before the wake, so a roused loop finds the request already made.
  thread_.RequestStop();
  socket_->Wake();
  bool ended = thread_.Join(ms);
  socket_.reset();
  return ended;
}

}  // namespace plat
