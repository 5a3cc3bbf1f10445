#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

namespace emu::transfer {

// The data requests of one upload file take turns: each holds the file's claim from its head
// to its reply, so that no two write its partial body at once, and the task's queries and
// deletions wait for the request under way, whose bytes they then see. Thread-safe; its lock
// is a leaf.
class TaskClaims {
 public:
  // The longest wait for a claim: well past the server's read time-out (5 s), after which a
  // request whose peer went silent has ended.
  static constexpr int kWaitMs = 15000;

  // A claim held, given back when the object goes. An empty one holds nothing.
  class Held {
   public:
    Held() = default;
    Held(TaskClaims* owner, std::string key) : owner_(owner), key_(std::move(key)) {}
    Held(Held&& other) noexcept;
    Held& operator=(Held&& other) noexcept;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held();

    explicit operator bool() const { return owner_ != nullptr; }

   private:
    TaskClaims* owner_ = nullptr;
    std::string key_;
  };

  TaskClaims() = default;
  TaskClaims(const TaskClaims&) = delete;
  TaskClaims& operator=(const TaskClaims&) = delete;

  // The key's claim once no other request holds it; an empty Held when kWaitMs ran out.
  Held Take(const std::string& key);
  // Returns once no request holds the key's claim, or kWaitMs passed.
  void Settle(const std::string& key);

 private:
  void Release(const std::string& key);

  std::mutex lock_;
  std::condition_variable changed_;
  std::set<std::string> held_;
};

}  // namespace emu::transfer
