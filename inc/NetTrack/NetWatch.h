#pragma once

// What the tracker needs to know of the machine's network configuration.
struct NetAddressState {
  bool hasAddress = false;  // a global address on an interface that is up and has a carrier
  int usableRoutes = 0;     // default routes through such interfaces
};

// The machine's network configuration and notice of its changes. Used by the tracker thread
// only.
class INetWatch {
 public:
  virtual ~INetWatch() = default;
  // Readable while change notices are pending.
  virtual int Fd() const = 0;
  // Takes the pending notices; true when there were any, or some were lost, so that the
  // state must be read again.
  virtual bool TakeChanges() = 0;
  // 0 with state filled, or an errno.
  virtual int Query(NetAddressState* state) = 0;
};
