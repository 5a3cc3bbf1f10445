// What a soak's samples say: the figures at chosen minutes, how fast the resident memory
// grew after the start had settled, and over the last half, and the span of descriptors,
// threads and the runtime folder.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "ProcessSample.h"

namespace soak {

// The first sample taken at or after the minute; nothing when the soak ended before.
std::optional<ProcessSample> SampleAt(const std::vector<ProcessSample>& samples, double minute);

// A sample's figure in KiB: its resident memory, or the anonymous part of it.
using KibFigure = std::int64_t (*)(const ProcessSample&);
inline std::int64_t RssKib(const ProcessSample& s) { return s.rssKib; }
inline std::int64_t AnonKib(const ProcessSample& s) { return s.anonKib; }

// The least-squares slope of the figure in MiB an hour over the samples taken from the
// minute fromMinute to toMinute (the end when negative); 0 with fewer than two.
double SlopeMibPerHour(const std::vector<ProcessSample>& samples, KibFigure figure, double fromMinute,
                       double toMinute = -1);

// A row every stepMinutes, the resident memory (and its anonymous part, what the process
// itself holds: the file-backed part also follows the machine's page cache) at 5, 30 and
// 60 minutes, their slopes from minute 5 to the end and over the last half, and the span
// of the other figures.
void PrintReport(std::ostream& out, const std::vector<ProcessSample>& samples, int stepMinutes);

}  // namespace soak
