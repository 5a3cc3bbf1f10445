#pragma once

// One piece of work for CFThreadPool. The pool owns a queued job, runs Execute on one of its
// threads and frees the job afterwards; a job it never ran (the pool stopped) gets Abandon
// on the stopping thread instead and is freed then.
class CFJobBase {
 public:
  virtual ~CFJobBase() = default;
  CFJobBase() = default;
  CFJobBase(const CFJobBase&) = delete;
  CFJobBase& operator=(const CFJobBase&) = delete;

  // Lower values run first; equal ones in the order they came.
  virtual int Priority() const { return 0; }
  int Number() const { return number_; }
  // The number the pool gives the job, set before it is queued.
  virtual void SetNumber(int number) { number_ = number; }

  // The job body, on a pool thread.
  virtual void Execute() = 0;
  // Asks a running job to end soon and cuts its waits short. Any thread.
  virtual void RequestStop() = 0;
  // For a job that never ran: ends it without running. The stopping thread.
  virtual void Abandon() = 0;

 private:
  int number_ = 0;
};
