#pragma once

// A class that every module of this test compiles for itself, with one static instance.
class VisibilityCounter {
 public:
  static VisibilityCounter& Instance();
  int Bump() { return ++count_; }

 private:
  int count_ = 0;
};
