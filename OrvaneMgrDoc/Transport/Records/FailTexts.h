#pragma once

// The failure an element shows when the service could not be reached for it (no
// connection, a time-out, a connection lost); the manager takes such failures up again
// once the service answers.
inline constexpr wchar_t kNoAnswerText[] = L"网络不给力,请稍后再试";
