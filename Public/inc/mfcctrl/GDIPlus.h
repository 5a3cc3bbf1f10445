#pragma once

#include "plat/msg/Messages.h"

// Keeps the image library started while its owner lives; dialogs hold one as a member.
// Construction sets the process-wide token to 0, starts the library and stores the token it
// hands out; destruction shuts the library down with that token when it is not 0. The
// object holds nothing itself: the token is one variable of the process (of each deliverable,
// since this unit is compiled into each). GUI thread only.
class CGDIPlus {
 public:
  CGDIPlus();
  virtual ~CGDIPlus();

  CGDIPlus(const CGDIPlus&) = delete;
  CGDIPlus& operator=(const CGDIPlus&) = delete;

  // The process-wide token: 0 until the first construction, then the token of the latest
  // start-up (destruction leaves it as it is).
  static plat::ULONG_PTR Token();
};
