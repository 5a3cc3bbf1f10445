#pragma once

#include <functional>
#include <memory>

#include "NetTrack/NetTrackRun.h"
#include "plat/Export.h"

// What StartNetTrack makes a run of: by default the routing-socket watch, a timerfd, the
// standard timings and the system clock. Tests put fakes in their place. An opener returns
// null when it fails, with errno set.
struct NetTrackEnv {
  std::function<std::unique_ptr<INetWatch>()> openWatch;
  std::function<std::unique_ptr<INetTimer>()> openTimer;
  NetTrackTimings timings;
  plat::Clock* clock = &plat::SystemClock();
};

// Replaces the environment of later starts; empty openers stand for the defaults. Takes the
// tracker's start lock.
ORVANE_EXPORT void SetNetTrackEnv(NetTrackEnv env);
