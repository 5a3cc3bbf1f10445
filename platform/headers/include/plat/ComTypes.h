#pragma once

#include <cstdint>

#include "plat/WinTypes.h"

// The results and the by-reference argument of interfaces that were COM interfaces: plain
// C++ interfaces here keep their HRESULT answers and their records passed by reference.
namespace plat {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;     // done, yes
inline constexpr HRESULT S_FALSE = 1;  // not done, nothing found, no
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

// The type word of a VARIANT that carries a record: the by-reference flag alone.
inline constexpr WORD VT_BYREF = 0x4000;

// A record passed by reference: vt is VT_BYREF and byref points at it. Any other type word,
// or a null pointer, carries no record.
struct VARIANT {
  WORD vt = 0;
  void* byref = nullptr;
};

inline VARIANT ByRef(void* record) { return VARIANT{VT_BYREF, record}; }

// The record a VARIANT carries, or nullptr.
template <class T>
T* RecordOf(const VARIANT& v) {
  return v.vt == VT_BYREF ? static_cast<T*>(v.byref) : nullptr;
}
template <class T>
T* RecordOf(const VARIANT* v) {
  return v != nullptr ? RecordOf<T>(*v) : nullptr;
}

}  // namespace plat
