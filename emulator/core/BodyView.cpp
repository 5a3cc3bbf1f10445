#include "core/BodyView.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/BodyFile.h"

namespace emu {

BodyView BodyView::Of(const Request& request) {
  BodyView view;
  view.memory_ = request.body;
  view.file_ = request.bodyFile.get();
  view.size_ = request.BodySize();
  return view;
}

BodyView BodyView::First(std::uint64_t n) const {
  BodyView view = *this;
  view.size_ = std::min(size_, n);
  if (!file_) view.memory_ = memory_.substr(0, static_cast<std::size_t>(view.size_));
  return view;
}

const BodyFile* BodyView::WholeFile() const { return file_ && size_ == file_->Size() ? file_ : nullptr; }

int BodyView::WriteTo(int fd, std::uint64_t offset) const {
  if (file_) return file_->CopyTo(fd, offset, size_);
  for (std::string_view rest = memory_; !rest.empty();) {
    const ssize_t n = ::pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    rest.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return 0;
}

}  // namespace emu
