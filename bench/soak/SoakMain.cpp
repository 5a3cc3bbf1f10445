// bench_soak: the soak's options first, then GoogleTest's own (--gtest_filter and the like).
#include <gtest/gtest.h>

#include <iostream>

#include "ProcessSample.h"
#include "SoakOptions.h"
#include "SoakReport.h"

int main(int argc, char** argv) {
  std::string error;
  if (!soak::TakeOptions(argc, argv, &error)) {
    std::cerr << "bench_soak: " << error << '\n';
    return 2;
  }
  // Summarising an earlier soak ends here, before GoogleTest is initialised, so no client starts
  // and the exit code is 0 whatever the figures say. The rows are 5 minutes apart, as in the
  // report a soak prints itself.
  if (!soak::Options().report.empty()) {
    soak::PrintReport(std::cout, soak::ReadSamples(soak::Options().report), 5);
    return 0;
  }
  std::cout << "soak: " << soak::Options().minutes << " min, a round every " << soak::Options().roundSeconds
            << " s, figures in " << soak::Options().out << std::endl;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
