#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The least, the middle and the greatest figure of repeated runs: on a shared machine one
// run says little, and the best of a block of runs hides how far they scatter.
struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

// The spread of one figure of each run.
template <class Run, class Figure>
Spread SpreadOf(const std::vector<Run>& runs, Figure figure) {
  std::vector<double> values;
  for (const Run& run : runs) values.push_back(figure(run));
  return SpreadOf(std::move(values));
}

// "min / median / max" with that many decimals.
inline std::string SpreadText(const Spread& spread, int decimals) {
  char text[128];
  std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, spread.min, decimals, spread.median, decimals,
                spread.max);
  return text;
}

// "min / median / max" of one figure of each run, with that many decimals.
template <class Run, class Figure>
std::string FigureText(const std::vector<Run>& runs, int decimals, Figure figure) {
  return SpreadText(SpreadOf(runs, figure), decimals);
}

// "min / median / max" with two decimals of the ratios figure(a[i]) / figure(b[i]), each of
// two runs of one repetition; a repetition whose b figure is 0 is left out.
template <class Run, class Figure>
std::string RatioText(const std::vector<Run>& a, const std::vector<Run>& b, Figure figure) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (figure(b[i]) > 0) ratios.push_back(figure(a[i]) / figure(b[i]));
  }
  return SpreadText(SpreadOf(std::move(ratios)), 2);
}

// How far the greatest lies above the least, in per cent of the least.
inline double ScatterPercent(const Spread& spread) {
  return spread.min > 0 ? (spread.max / spread.min - 1) * 100 : 0;
}

// The order in which the sides of repetition r run: the sides take turns, each opening
// one repetition in turn, so that none always runs first (after the same work) or last.
inline std::vector<std::size_t> TurnOrder(std::size_t sides, int repetition) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < sides; ++i) order.push_back((static_cast<std::size_t>(repetition) + i) % sides);
  return order;
}

}  // namespace bench
