#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Little-endian fields of the setup's file formats.
namespace setupres {

template <typename T>
void PutLe(std::string& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads a field at *pos and moves past it; false when the text is too short.
template <typename T>
bool TakeLe(std::string_view in, std::size_t* pos, T* value) {
  if (in.size() < *pos || in.size() - *pos < sizeof(T)) return false;
  T v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<unsigned char>(in[*pos + i])) << (8 * i);
  *pos += sizeof(T);
  *value = v;
  return true;
}

inline bool TakeBytes(std::string_view in, std::size_t* pos, std::size_t size, std::string_view* bytes) {
  if (in.size() < *pos || in.size() - *pos < size) return false;
  *bytes = in.substr(*pos, size);
  *pos += size;
  return true;
}

}  // namespace setupres
