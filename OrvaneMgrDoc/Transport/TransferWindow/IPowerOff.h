#pragma once

// Switching the computer off through the system's login manager. GUI thread.
class IPowerOff {
 public:
  // Opens the way to the login manager; false when it cannot be reached, and the computer
  // then stays on.
  virtual bool Open() = 0;
  // Asks the login manager to switch the computer off now, without asking the user. false
  // when the request was refused or not answered; callers only log it.
  virtual bool PowerOff() = 0;

 protected:
  ~IPowerOff() = default;
};
