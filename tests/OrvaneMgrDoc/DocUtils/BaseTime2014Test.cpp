#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "DocUtils/BaseTime2014.h"

namespace {

// Sets TZ for the test and puts the old value back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

// 2014-01-01 01:01:01 local time: 2013-12-31 17:01:01 UTC at UTC+8, the same clock time at UTC.
TEST(BaseTime2014Test, LocalCalendarTimeOfTheZone) {
  {
    TimeZone zone("CST-8");
    EXPECT_EQ(ComputeBaseTime2014(), 1388509261);
  }
  {
    TimeZone zone("UTC0");
    EXPECT_EQ(ComputeBaseTime2014(), 1388538061);
  }
  EXPECT_EQ(GetBaseTime2014(), GetBaseTime2014());
}
