/*
 * Restarts a test program with umockdev's preload library in LD_PRELOAD and feeds device
 * descriptions into a umockdev test bed. RunUnderUmockdev has to run before the tests, because a
 * preload takes effect only when a process starts; SetUp later asks UmockdevUnavailable whether it
 * did. Plug hands a description's text to the test bed and records its sys paths in added_, which
 * Unplug and the destructor read to find what is still plugged.
 */
#include "UmockdevBed.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <umockdev.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/TempHome.h"

#ifndef PERIPH_DEVICE_DESCRIPTIONS
#error "PERIPH_DEVICE_DESCRIPTIONS names the folder of the device descriptions"
#endif

namespace periphtest {

namespace {

constexpr char kPreload[] = "libumockdev-preload.so.0";

// Goes by the objects mapped into this process, so a library merely named in LD_PRELOAD does not
// count.
bool PreloadLoaded() {
  bool found = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "libumockdev-preload") != nullptr) {
          *static_cast<bool*>(data) = true;
        }
        return 0;
      },
      &found);
  return found;
}

bool PreloadInstalled() {
  // RTLD_NOLOAD gives a handle only when the library is already loaded; otherwise the second call
  // loads it as a trial, and dlclose gives that reference back.
  void* handle = ::dlopen(kPreload, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) handle = ::dlopen(kPreload, RTLD_LAZY);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

// Every sys path under the test bed's path below root (root included), deepest first.
std::vector<std::string> Below(const std::vector<std::string>& paths, const std::string& root) {
  std::vector<std::string> below;
  for (const std::string& path : paths) {
    // The added slash keeps siblings out: for root /sys/a/1-1, /sys/a/1-1/x matches and
    // /sys/a/1-10 does not.
    if (path == root || path.compare(0, root.size() + 1, root + "/") == 0) below.push_back(path);
  }
  // A child's path is longer than its parent's, so falling length puts children first.
  std::sort(below.begin(), below.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return below;
}

// The "P:" paths of a description, as sys paths.
std::vector<std::string> DevicePaths(const std::string& text) {
  std::vector<std::string> paths;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline ends at the text's end; at then becomes size + 1 and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, 3, "P: ") == 0) paths.push_back("/sys" + text.substr(at + 3, end - at - 3));
    at = end + 1;
  }
  return paths;
}

}  // namespace

void RunUnderUmockdev(int argc, char** argv) {
  (void)argc;
  // The environment outlives execv, so PERIPH_UMOCKDEV_TRIED stops an endless restart when the
  // preload fails to load.
  if (PreloadLoaded() || !PreloadInstalled() || std::getenv("PERIPH_UMOCKDEV_TRIED") != nullptr) return;
  std::string preload = kPreload;
  if (const char* previous = std::getenv("LD_PRELOAD")) preload += std::string(":") + previous;
  ::setenv("LD_PRELOAD", preload.c_str(), 1);
  ::setenv("PERIPH_UMOCKDEV_TRIED", "1", 1);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's runtime is then no longer the first library; it works all the same.
  std::string options = "verify_asan_link_order=0";
  if (const char* previous = std::getenv("ASAN_OPTIONS")) options = std::string(previous) + ":" + options;
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
  ::execv("/proc/self/exe", argv);
}

std::string UmockdevUnavailable() {
  if (PreloadLoaded()) return {};
  return PreloadInstalled() ? "umockdev's preload library did not load into the test program"
                            : "umockdev is not installed (package umockdev)";
}

TestBed::TestBed() : bed_(umockdev_testbed_new()) {}

TestBed::~TestBed() {
  // Walks a copy because Unplug erases from added_; a path may already have gone with an earlier
  // one's subtree, hence the search.
  for (const std::string& root : std::vector<std::string>(added_)) {
    if (std::find(added_.begin(), added_.end(), root) != added_.end()) Unplug(root);
  }
  g_object_unref(bed_);
}

bool TestBed::Plug(const std::string& descriptionName, std::string& error) {
  const std::string text = support::ReadFile(std::string(PERIPH_DEVICE_DESCRIPTIONS) + "/" + descriptionName);
  GError* failure = nullptr;
  // Empty text never reaches umockdev, so failure stays null and the error names the description
  // instead.
  if (text.empty() || !umockdev_testbed_add_from_string(bed_, text.c_str(), &failure)) {
    error = failure != nullptr ? failure->message : "no description " + descriptionName;
    if (failure != nullptr) g_error_free(failure);
    return false;
  }
  for (const std::string& path : DevicePaths(text)) {
    if (std::find(added_.begin(), added_.end(), path) == added_.end()) added_.push_back(path);
  }
  return true;
}

void TestBed::Unplug(const std::string& sysPath) {
  for (const std::string& path : Below(added_, sysPath)) {
    // The event goes out while the test bed still has the device; removing it first would leave
    // nothing to send it for.
    umockdev_testbed_uevent(bed_, path.c_str(), "remove");
    umockdev_testbed_remove_device(bed_, path.c_str());
    std::erase(added_, path);
  }
}

void UmockdevTest::SetUp() {
  const std::string why = UmockdevUnavailable();
  // GTEST_SKIP returns from SetUp, so bed stays null in a skipped test.
  if (!why.empty()) GTEST_SKIP() << why;
  bed = std::make_unique<TestBed>();
}

void UmockdevTest::Plug(const std::string& descriptionName) {
  std::string error;
  ASSERT_TRUE(bed->Plug(descriptionName, error)) << error;
}

}  // namespace periphtest
