/*
 * Replaces both codes and the text together, dropping the previous failure.
 */
#include "Cache/Getters/CCacheError.h"

void CCacheError::SetError(std::int32_t code, std::int32_t detail, const std::wstring& text) {
  code_ = code;
  detail_ = detail;
  text_ = text;
}
