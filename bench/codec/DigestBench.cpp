// Times MD5, SHA-1 and SHA-256 of the service library and OpenSSL's EVP digests over the
// same buffer in one run, and prints each digest's throughput ratio.
//
//   bench_qs_digest [--size-mib=N] [benchmark options]      (default 256 MiB)
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "codec/Md5.h"
#include "codec/Sha1.h"
#include "codec/Sha256.h"

namespace {

using Digest = std::function<void(const std::vector<std::uint8_t>&)>;

// Fastest time per registered name, such as "MD5/ours". The timed loops fill it and PrintRatio
// reads it after the run; 0 means that nothing was timed under that name.
std::map<std::string, double> g_bestSeconds;

void Md5(const std::vector<std::uint8_t>& data) {
  MD5_CTX context;
  MD5Init(&context, 0);
  MD5Update(&context, data.data(), static_cast<std::uint32_t>(data.size()));
  MD5Final(&context);
  // Without this the compiler could see that the digest is never read and drop the work being
  // timed.
  benchmark::DoNotOptimize(context.digest);
}

void Sha1(const std::vector<std::uint8_t>& data) {
  SHA1_CTX context;
  std::uint8_t digest[20];
  SHA1Init(&context);
  SHA1Update(&context, data.data(), static_cast<std::uint32_t>(data.size()));
  SHA1Final(&context, digest);
  benchmark::DoNotOptimize(digest);
}

void Sha256(const std::vector<std::uint8_t>& data) {
  std::uint8_t digest[32];
  SHA256Digest(digest, data.data(), static_cast<int>(data.size()));
  benchmark::DoNotOptimize(digest);
}

// The lambda keeps only the pointer, which stays valid because the EVP_md5() family returns static
// objects. EVP_Digest does init, update and final in one call.
Digest OpenSsl(const EVP_MD* md) {
  return [md](const std::vector<std::uint8_t>& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, md, nullptr);
    benchmark::DoNotOptimize(digest);
  };
}

void Register(const std::string& name, Digest digest, const std::vector<std::uint8_t>& data) {
  // The name and digest are copied since the parameters end with this call, but data is held by
  // reference and must outlive the benchmark run.
  benchmark::RegisterBenchmark(name.c_str(), [name, digest, &data](benchmark::State& state) {
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      digest(data);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Reports the time measured around the digest call alone, which UseManualTime below makes
      // the benchmark's clock.
      state.SetIterationTime(seconds);
      // A new name starts at 0, so the first time is taken as it is. The entry outlasts a single
      // repetition, so it ends as the best of the five.
      double& best = g_bestSeconds[name];
      if (best == 0 || seconds < best) best = seconds;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(data.size()) * state.iterations());
  })->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

void PrintRatio(const std::string& digest, double mib) {
  const double ours = g_bestSeconds[digest + "/ours"], theirs = g_bestSeconds[digest + "/openssl"];
  // A benchmark filter can leave out either side; without both times there is no ratio, and
  // dividing by 0 is avoided.
  if (ours == 0 || theirs == 0) return;
  // Throughput is the inverse of time, so the ratio is theirs over ours: for 256 MiB, 0.5 s
  // against OpenSSL's 0.4 s gives 512 and 640 MiB/s, ratio 0.80.
  std::cout << std::fixed << std::setprecision(0) << digest << ": ours " << mib / ours << " MiB/s, OpenSSL "
            << mib / theirs << " MiB/s, ours/OpenSSL " << std::setprecision(2) << theirs / ours << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const auto mib = static_cast<std::size_t>(bench::TakeOption(argc, argv, "--size-mib=", 256));
  std::vector<std::uint8_t> data(mib << 20);
  // The fixed seed gives the same bytes in each run.
  std::mt19937_64 engine(1);
  for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
    const std::uint64_t word = engine();
    std::memcpy(data.data() + i, &word, 8);
  }
  Register("MD5/ours", Md5, data);
  Register("MD5/openssl", OpenSsl(EVP_md5()), data);
  Register("SHA-1/ours", Sha1, data);
  Register("SHA-1/openssl", OpenSsl(EVP_sha1()), data);
  Register("SHA-256/ours", Sha256, data);
  Register("SHA-256/openssl", OpenSsl(EVP_sha256()), data);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Has to follow the run, which is what fills the best times.
  for (const char* digest : {"MD5", "SHA-1", "SHA-256"}) PrintRatio(digest, static_cast<double>(mib));
  return 0;
}
