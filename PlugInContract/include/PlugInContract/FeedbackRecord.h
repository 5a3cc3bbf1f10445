#pragma once

#include <string>

// w of notification 1200: the user's feedback from the host's feedback form. The host owns
// it for the call; the file-manager module copies what it keeps.
struct FeedbackRequest {
  std::wstring text;                 // trimmed, at least 10 characters
  unsigned char attachLogs = 1;      // 1: pack and upload the logs first
  unsigned char contentType = 0;     // sent as "1" when not 0, else "0"
};
