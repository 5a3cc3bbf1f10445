#pragma once

#include "plat/CriticalSection.h"

// The service classes' locks: a re-entrant critical section that exists from construction to
// destruction (kept as static members, it lives from load to unload of the library), and the
// guard that holds it for a scope. No time-out, no try-lock.
using CAutoLockInit = plat::CriticalSection;
using CScopedLock = plat::CritGuard;
