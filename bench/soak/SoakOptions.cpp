/*
 * Fills the one process-wide SoakOptions from the command line and turns the profiler's name into
 * a launch command. TakeOptions has to run before anything relies on Options(), which until then
 * holds the defaults and an empty output folder.
 */
#include "SoakOptions.h"

#include <ctime>
#include <filesystem>

#include "BenchOptions.h"

namespace soak {
namespace {

std::string StampedFolder() {
  char text[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(text, sizeof text, "soak-%Y%m%d-%H%M%S", std::localtime(&now));
  return text;
}

}  // namespace

SoakOptions& Options() {
  static SoakOptions options;
  return options;
}

bool TakeOptions(int& argc, char** argv, std::string* error) {
  SoakOptions& options = Options();
  options.minutes = static_cast<int>(bench::TakeOption(argc, argv, "--minutes=", options.minutes));
  options.roundSeconds = static_cast<int>(bench::TakeOption(argc, argv, "--round-seconds=", options.roundSeconds));
  options.sampleSeconds = static_cast<int>(bench::TakeOption(argc, argv, "--sample-seconds=", options.sampleSeconds));
  options.out = bench::TakeTextOption(argc, argv, "--out=", StampedFolder());
  options.profiler = bench::TakeTextOption(argc, argv, "--profiler=", "");
  options.report = bench::TakeTextOption(argc, argv, "--report=", "");
  // Each pass takes one more setting, and the empty fallback ends the loop; this relies on
  // TakeTextOption removing what it returns.
  for (std::string setting; !(setting = bench::TakeTextOption(argc, argv, "--client-env=", "")).empty();) {
    if (setting.find('=') == std::string::npos) {
      *error = "--client-env takes NAME=value";
      return false;
    }
    options.clientEnvironment.push_back(setting);
  }
  // A round length of 0 would keep the session's loop from ever reaching its end, since each beat
  // adds that length to the last.
  if (options.minutes <= 0 || options.roundSeconds <= 0 || options.sampleSeconds <= 0) {
    *error = "minutes and seconds must be above 0";
    return false;
  }
  if (!options.profiler.empty() && options.profiler != "heaptrack" && options.profiler != "massif") {
    *error = "--profiler takes heaptrack or massif";
    return false;
  }
  // Returning before the folder is made keeps a mere summary from leaving an empty stamped folder
  // behind.
  if (!options.report.empty()) return true;
  std::error_code made;
  std::filesystem::create_directories(options.out, made);
  // An absolute path keeps the samples, the report and the profiler's data in one place, whatever
  // working directory a process uses.
  options.out = std::filesystem::absolute(options.out).string();
  if (made) *error = "cannot make " + options.out + ": " + made.message();
  return !made;
}

std::vector<std::string> ProfilerLauncher(const SoakOptions& options) {
  if (options.profiler == "heaptrack") return {"heaptrack", "-o", options.out + "/heaptrack.Orvanemgr"};
  if (options.profiler == "massif") {
    return {"valgrind", "--tool=massif", "--massif-out-file=" + options.out + "/massif.out"};
  }
  return {};
}

}  // namespace soak
