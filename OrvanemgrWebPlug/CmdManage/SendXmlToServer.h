#pragma once

#include <string_view>

#include "plat/Clock.h"

// One exchange with the client's server on the published port: the request's payload out,
// a 32-bit answer back. Runs on the calling thread; the clock paces a refused connection.
namespace sendxml {

inline constexpr int kAnswered = 0;       // *result holds the answer
inline constexpr int kSendFailed = 1;     // connected, the request did not go
inline constexpr int kNoConnection = -1;  // nothing to connect to within the connect time-out
inline constexpr int kNoAnswer = -2;      // no whole answer (failure, time-out, closed, bad length field)
inline constexpr int kBadAnswer = -3;     // an answer whose length is not 4

int SendXmlToServer(int* result, std::string_view data, int connectTimeoutS, int recvTimeoutS, int sendTimeoutS,
                    plat::Clock& clock);

}  // namespace sendxml
