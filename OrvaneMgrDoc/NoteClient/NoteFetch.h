#pragma once

// How the fetch of the note client's package ended.
enum class NoteFetch {
  kFetched,       // the whole package arrived
  kFailed,        // it did not, and the user was not told yet
  kFailureShown,  // it did not, and the progress dialog told the user
  kCancelled,     // the user cancelled it
};
