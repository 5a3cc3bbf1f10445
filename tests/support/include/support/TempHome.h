#pragma once

#include <string>

namespace support {

// A fresh directory that ORVANEMGR_HOME points at for the life of the object; the previous
// value is restored and the directory removed afterwards. All per-user folders of the
// client (config, data, log, documents, runtime) then lie inside it.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// A fresh temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Whole-file helpers for fixtures.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Returns once the file system's clock that stamps the changes of files in folder has moved
// on (it steps in ticks of some milliseconds, or seconds): a change made from then on gets a
// change time later than every change made before. False when it did not within 10 s.
bool AwaitFileClockTick(const std::string& folder);

}  // namespace support
