#pragma once

#include <vector>

class CUserDB;

// The items of a user.db that the transfer manager's start-up restore enters into its task
// item table, read before the manager starts (the restore then marks every waiting or
// running item paused). An item with nothing left to transfer is not restored, nor a failed
// one whose failures are all final.
struct QueueSnapshot {
  std::vector<int> interrupted;  // waiting or running when the last process ended
  std::vector<int> restored;     // every item the restore brings back, interrupted included

  // False when the store could not be read.
  static bool Read(CUserDB& store, QueueSnapshot* snapshot);
};
