#pragma once

#include <memory>
#include <vector>

#include "CmdManager/TaskEvent.h"
#include "plat/WinTypes.h"

// The transfer engine as the command manager uses it. Calls come from the user-interface
// thread; the engine takes its own locks.
class ITransferEngine {
 public:
  virtual ~ITransferEngine() = default;
  // Queues the event without waking the engine's event thread; false when the engine
  // refuses it (it logs why and drops the event).
  virtual bool AddTask(std::unique_ptr<TaskEvent> event) = 0;
  // Wakes the event thread; a caller hands over its events first, then calls this once,
  // whatever AddTask answered.
  virtual void SignalTaskEvent() = 0;
  // Queues the cancellations for the event processor and tells its thread; false when
  // there is no event processor.
  virtual bool QueueDelTaskEvents(std::vector<ShareDelRequest> requests) = 0;
  // The number of task items waiting or running.
  virtual int RefreshTaskCount() = 0;
};

// This module's upload/download state store as the commands flag a transfer in it (the
// other modules' stores are the host's answers to 4984 and 4985, CUpDownloadSetter*).
class ITransferStateStore {
 public:
  virtual ~ITransferStateStore() = default;
  // The store's cache reports transfer states to view from now on, and id is flagged.
  virtual void FlagTransfer(plat::HWND view, const std::wstring& id) = 0;
};
