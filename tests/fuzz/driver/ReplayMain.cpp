// The fuzz programs' main in the normal build. Takes libFuzzer's command line so CTest and
// people call both the same way:
//   fuzz_NAME [-runs=N] [-seed=S] [-max_len=L] [-dict=FILE] [-other=ignored] SEEDS...
// SEEDS are files or folders of files. Every seed runs once as it stands, then N mutations
// of them. A crash or sanitizer report ends the process, which is what fails the test.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "Mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

struct Options {
  long runs = 0;
  std::uint32_t seed = 1;
  std::size_t maxLen = 1 << 20;
  std::string dict;
  std::vector<std::string> seedPaths;
};

bool Flag(const std::string& arg, const char* name, std::string& value) {
  const std::string prefix = std::string("-") + name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (Flag(arg, "runs", value)) options.runs = std::stol(value);
    else if (Flag(arg, "seed", value)) options.seed = static_cast<std::uint32_t>(std::stoul(value));
    else if (Flag(arg, "max_len", value)) options.maxLen = std::stoul(value);
    else if (Flag(arg, "dict", value)) options.dict = value;
    else if (arg.rfind("-", 0) != 0) options.seedPaths.push_back(arg);
  }
  return options;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadSeeds(const std::vector<std::string>& paths) {
  std::vector<std::string> seeds;
  for (const auto& path : paths) {
    if (!std::filesystem::is_directory(path)) {
      seeds.push_back(ReadFile(path));
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) seeds.push_back(ReadFile(file));
  }
  return seeds;
}

void RunOne(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const Options options = ParseOptions(argc, argv);
  std::vector<std::string> tokens;
  std::string error;
  if (!options.dict.empty() && !fuzz::ReadDictionary(options.dict, tokens, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  std::vector<std::string> seeds = ReadSeeds(options.seedPaths);
  if (seeds.empty()) seeds.emplace_back();
  for (const auto& seed : seeds) RunOne(seed);

  fuzz::Mutator mutator(options.seed, std::move(tokens));
  for (long run = 0; run < options.runs; ++run) {
    std::string input = seeds[static_cast<std::size_t>(run) % seeds.size()];
    mutator.Mutate(input, options.maxLen);
    RunOne(input);
  }
  std::cout << "replayed " << seeds.size() << " seeds and " << options.runs << " mutations\n";
  return 0;
}
