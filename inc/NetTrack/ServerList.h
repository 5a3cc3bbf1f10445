#pragma once

#include <mutex>
#include <string>
#include <vector>

// The servers the caller named for the tracker. A check answers reachable at once while the
// list is empty. Any thread; the list's lock is taken alone.
class ServerList {
 public:
  ServerList() = default;
  ServerList(const ServerList&) = delete;
  ServerList& operator=(const ServerList&) = delete;

  // A null name changes nothing.
  void Add(const wchar_t* name);
  void Reset(const wchar_t* name);
  void Clear();
  bool IsEmpty() const;
  std::vector<std::wstring> Names() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::wstring> names_;
};
