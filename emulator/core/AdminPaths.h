#pragma once

#include <functional>
#include <string>

#include "core/FaultList.h"
#include "core/Journal.h"
#include "core/Registry.h"
#include "core/Reply.h"
#include "core/Request.h"

namespace emu {

// The paths under /__admin/ through which tests drive the emulator:
//   GET  /__admin/journal       the journal as a JSON array
//   POST /__admin/reset         clears journal and faults; {"state": true} also the state
//   POST /__admin/faults        adds one fault (see ParseFault)
//   GET|POST /__admin/hooks/N   the family test hook N
// Peers other than loopback get 403. Admin requests are not journaled.
class AdminPaths {
 public:
  static constexpr char kPrefix[] = "/__admin/";

  // resetState empties and re-seeds the store; 0 or an error code.
  AdminPaths(const Registry& registry, Journal& journal, FaultList& faults, std::function<int()> resetState);
  AdminPaths(const AdminPaths&) = delete;
  AdminPaths& operator=(const AdminPaths&) = delete;

  static bool Owns(const std::string& path);
  Reply Serve(const Request& request);

 private:
  Reply GetJournal(const Request& request);
  Reply PostReset(const Request& request);
  Reply PostFaults(const Request& request);
  Reply ServeHook(const Request& request);

  const Registry& registry_;
  Journal& journal_;
  FaultList& faults_;
  std::function<int()> resetState_;
};

// 127.0.0.0/8, ::1 and the IPv4-mapped 127.0.0.0/8.
bool IsLoopbackAddress(const std::string& address);

}  // namespace emu
