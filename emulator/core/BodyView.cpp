/*
 * Lends a request's body to code that writes it to a descriptor, copying from the body's file when
 * there is one and otherwise from memory.
 */
#include "core/BodyView.h"

#include <unistd.h>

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

int BodyView::WriteTo(int fd, std::uint64_t offset) const {
  if (file_) return file_->CopyTo(fd, offset, size_);
  for (std::string_view rest = memory_; !rest.empty();) {
    // pwrite may take fewer bytes than offered, so the loop drops the written part and moves
    // offset on by as much.
    const ssize_t n = ::pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    rest.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return 0;
}

}  // namespace emu
