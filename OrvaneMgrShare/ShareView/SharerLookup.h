#pragma once

#include <functional>
#include <string>

#include "Cache/Getters/SharerRecord.h"

// The sharer row of a received share by its object id; false when none is known.
using SharerLookup = std::function<bool(const std::wstring& id, SharerRecord& row)>;
