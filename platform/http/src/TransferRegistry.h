#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "plat/WinTypes.h"

namespace plat::http {

class Transfer;

// The live transfers of an engine, by id, from acceptance until their callback has
// returned. A transfer is running until the thread that carries it marks it completing;
// only running transfers can be flagged to end. Its lock is a leaf: nothing else is taken
// and no callback runs under it.
class TransferRegistry {
 public:
  // Ids are unique in the process, from 1 up.
  static std::int64_t NextId();

  void Add(Transfer* transfer);
  // Flags a running transfer to end with code; false when it is not running.
  bool Flag(std::int64_t id, int code);
  // Flags every running transfer; their ids.
  std::vector<std::int64_t> FlagAll(int code);
  // The transfer stops running; the code it was flagged with, or 0.
  int MarkCompleting(std::int64_t id);
  void Remove(std::int64_t id);
  // True once none of ids is live any more; false when ms passed first.
  bool WaitGone(const std::vector<std::int64_t>& ids, DWORD ms);

 private:
  struct Entry {
    Transfer* transfer;
    bool completing;
  };

  bool AnyLive(const std::vector<std::int64_t>& ids) const;

  std::mutex lock_;
  std::condition_variable gone_;
  std::map<std::int64_t, Entry> live_;
};

}  // namespace plat::http
