#pragma once

#include <cstdint>
#include <string>

// The last failure of a getter: two codes and a text, cleared when made. The listing
// getters report through their own flags and leave it cleared. Not locked: the owner's
// thread only.
class CCacheError {
 public:
  CCacheError() = default;
  virtual ~CCacheError() = default;

  std::int32_t ErrorCode() const { return code_; }
  std::int32_t ErrorDetail() const { return detail_; }
  const std::wstring& ErrorText() const { return text_; }
  void SetError(std::int32_t code, std::int32_t detail, const std::wstring& text);
  void ClearError() { SetError(0, 0, {}); }

 private:
  std::int32_t code_ = 0;
  std::int32_t detail_ = 0;
  std::wstring text_;
};
