/*
 * Turns a soak's samples into a text summary, for a soak that has just ended as for one read back
 * from its file. PrintReport drives the rest: SampleAt picks the rows and the fixed minutes,
 * SlopeMibPerHour fits the growth, and Span gives the ranges. Samples are expected in time order,
 * with seconds counted from the start of sampling.
 */
#include "SoakReport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace soak {
namespace {

// The widths follow the heading printed by PrintReport, so the two change together.
std::string Row(const ProcessSample& s) {
  char text[160];
  std::snprintf(text, sizeof text, "%6.1f %6d %8.1f %8.1f %8.1f %5d %7d %10.1f %5.1f", s.seconds / 60, s.round,
                s.rssKib / 1024.0, s.anonKib / 1024.0, s.fileKib / 1024.0, s.descriptors, s.threads,
                static_cast<double>(s.folderBytes) / 1024.0, s.load);
  return text;
}

// Needs at least one sample, because it starts from the front; PrintReport returns early on an
// empty list.
template <class Figure>
std::pair<double, double> Span(const std::vector<ProcessSample>& samples, Figure figure) {
  double least = figure(samples.front());
  double most = least;
  for (const ProcessSample& s : samples) {
    least = std::min(least, figure(s));
    most = std::max(most, figure(s));
  }
  return {least, most};
}

}  // namespace

std::optional<ProcessSample> SampleAt(const std::vector<ProcessSample>& samples, double minute) {
  for (const ProcessSample& s : samples) {
    if (s.seconds >= minute * 60) return s;
  }
  return std::nullopt;
}

// For 100 MiB at 0 h and 130 MiB at 1 h, n = 2, sx = 1, sy = 230, sxx = 1 and sxy = 130, so the
// slope is (260 - 230) / (2 - 1) = 30 MiB/h.
double SlopeMibPerHour(const std::vector<ProcessSample>& samples, KibFigure figure, double fromMinute,
                       double toMinute) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const ProcessSample& s : samples) {
    const double hours = s.seconds / 3600;
    if (s.seconds < fromMinute * 60 || (toMinute >= 0 && s.seconds > toMinute * 60)) continue;
    const double mib = static_cast<double>(figure(s)) / 1024;
    n += 1;
    sx += hours;
    sy += mib;
    sxx += hours * hours;
    sxy += hours * mib;
  }
  // This is zero when all the samples share one time, where no line can be fitted; the check below
  // then gives 0 instead of dividing by it.
  const double spread = n * sxx - sx * sx;
  return n < 2 || spread <= 0 ? 0 : (n * sxy - sx * sy) / spread;
}

void PrintReport(std::ostream& out, const std::vector<ProcessSample>& samples, int stepMinutes) {
  if (samples.empty()) {
    out << "no samples: the client was never found running\n";
    return;
  }
  out << "minute  round  RSS MiB anon MiB file MiB   fds threads runtime KiB  load\n";
  // Ends at the first minute that no sample reaches, so stepMinutes must be above 0. With steps of
  // 5 and a last sample at 12 min, the rows are for 0, 5 and 10.
  for (int minute = 0;; minute += stepMinutes) {
    const std::optional<ProcessSample> s = SampleAt(samples, minute);
    if (!s) break;
    out << Row(*s) << '\n';
  }
  // The final sample seldom falls on a step, so it gets its own row, even if that repeats the one
  // above.
  out << Row(samples.back()) << "  (last)\n";
  char text[200];
  for (const double minute : {5.0, 30.0, 60.0}) {
    const std::optional<ProcessSample> s = SampleAt(samples, minute);
    if (s) {
      std::snprintf(text, sizeof text, "RSS at %2.0f min: %.1f MiB (anonymous %.1f MiB)\n", minute, s->rssKib / 1024.0,
                    s->anonKib / 1024.0);
    } else {
      std::snprintf(text, sizeof text, "RSS at %2.0f min: (the soak ended before)\n", minute);
    }
    out << text;
  }
  const double end = samples.back().seconds / 60;
  // In a soak that ended before minute 5, the first slope has no samples to fit and prints as
  // +0.0, which does not mean the memory was steady.
  for (const auto& [name, figure] : {std::pair<const char*, KibFigure>{"RSS", RssKib}, {"anonymous", AnonKib}}) {
    std::snprintf(text, sizeof text,
                  "%s slope from 5 min to the end: %+.1f MiB/h; over the last half (%.0f-%.0f min): %+.1f MiB/h\n", name,
                  SlopeMibPerHour(samples, figure, 5), end / 2, end, SlopeMibPerHour(samples, figure, end / 2));
    out << text;
  }
  const auto fds = Span(samples, [](const ProcessSample& s) { return static_cast<double>(s.descriptors); });
  const auto threads = Span(samples, [](const ProcessSample& s) { return static_cast<double>(s.threads); });
  const auto folder = Span(samples, [](const ProcessSample& s) { return static_cast<double>(s.folderBytes); });
  std::snprintf(text, sizeof text, "descriptors %.0f-%.0f, threads %.0f-%.0f, runtime folder %.1f-%.1f KiB\n",
                fds.first, fds.second, threads.first, threads.second, folder.first / 1024, folder.second / 1024);
  out << text;
  const auto load = Span(samples, [](const ProcessSample& s) { return s.load; });
  double sum = 0;
  for (const ProcessSample& s : samples) sum += s.load;
  std::snprintf(text, sizeof text, "machine load (1 min) %.1f-%.1f, mean %.1f\n", load.first, load.second,
                sum / static_cast<double>(samples.size()));
  out << text;
}

}  // namespace soak
