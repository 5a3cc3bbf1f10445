#pragma once

#include <functional>

#include "plat/Clock.h"

// Asks done every stepMs of clock until it holds; false when ms passed first.
bool PollUntil(plat::Clock& clock, const std::function<bool()>& done, plat::DWORD ms, plat::DWORD stepMs = 20);
