#pragma once

#include <memory>

#include "PlugInterface/IPlugInterface.h"

// The client's PlugInterface (libOrvanemgrWebPlug.so), made on first use and released with
// the holder. One thread at a time.
class WebPlugObject {
 public:
  // Null (logged by the caller) when the object could not be made.
  IPlugInterface* Get();
  void Reset() { plug_.reset(); }

 private:
  struct Release {
    void operator()(IPlugInterface* plug) const { plug->Release(); }
  };
  std::unique_ptr<IPlugInterface, Release> plug_;
};
