#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace periphtest {

// Starts the program again under umockdev's preload library when it is installed and not
// loaded yet, so that libudev in this process reads the test bed's devices. Call it first
// in main. Returns when the program already runs under it or cannot.
void RunUnderUmockdev(int argc, char** argv);

// Why the umockdev tests cannot run in this process (no preload library loaded), or empty.
std::string UmockdevUnavailable();

// A umockdev test bed: devices from descriptions kept with the tests (the format of
// umockdev-record), plugged and unplugged with their udev events.
class TestBed {
 public:
  TestBed();
  ~TestBed();
  TestBed(const TestBed&) = delete;
  TestBed& operator=(const TestBed&) = delete;

  // Adds the devices of a description file under tests/PeriphService/Storage/devices/
  // (each sends its add event); false, with the reason in error, when it does not load.
  bool Plug(const std::string& descriptionName, std::string& error);
  // Removes a device and everything below it, sending remove events (deepest first).
  void Unplug(const std::string& sysPath);

 private:
  UMockdevTestbed* bed_;
  std::vector<std::string> added_;
};

// The sys path of the stick of "usb-stick-two-partitions.umockdev".
inline constexpr char kStickSysPath[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";

// A test whose devices come from a test bed of its own. Where umockdev cannot run, SetUp
// skips the test, saying why; a derived SetUp returns then (IsSkipped()).
class UmockdevTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Plugs the devices of a description; a description that does not load fails the test.
  void Plug(const std::string& descriptionName);

  std::unique_ptr<TestBed> bed;
};

}  // namespace periphtest
