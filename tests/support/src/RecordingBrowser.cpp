/*
 * Replaces the desktop's opener with a shell script that records each call. The constructor puts
 * the script on PATH ahead of the real xdg-open, and the destructor restores PATH. A call becomes
 * a folder holding the arguments, the environment and, for a file argument, its content and kind;
 * RecordedOpenerCalls reads these back, and PageTarget pulls the link out of a recorded page. PATH
 * belongs to the whole process, so nested objects must end in reverse order of creation.
 */
#include "support/RecordingBrowser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/WaitScale.h"

namespace support {

namespace {

std::vector<std::string> SplitAtNul(const std::string& bytes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Each part ends with a NUL; bytes after the last one are dropped.
  for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
    parts.push_back(bytes.substr(start, end - start));
  return parts;
}

std::string Unescaped(const std::string& text) {
  const std::pair<std::string, char> entities[] = {{"&quot;", '"'}, {"&#39;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string out;
  // One pass that never rescans its output: "&amp;lt;" gives "&lt;", not "<".
  for (std::size_t at = 0; at < text.size();) {
    const auto entity = std::find_if(std::begin(entities), std::end(entities),
                                     [&](const auto& e) { return text.compare(at, e.first.size(), e.first) == 0; });
    if (entity != std::end(entities)) {
      out += entity->second;
      at += entity->first.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace

void WriteRecordingOpener(const std::string& path, const std::string& record, const std::string& lines) {
  std::filesystem::create_directories(record);
  // The call is gathered in a .part folder and renamed last, so a reader never meets a
  // half-written one. The time in nanoseconds leads the name, which makes sorting by name follow
  // call order. record and lines stand inside single quotes, so neither may contain one.
  std::string script =
      "#!/bin/sh\n"
      "call='" + record + "'/call-$(date +%s%N)-$$\n"
      "mkdir \"$call.part\" || exit 1\n"
      "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$call.part/argv\"\n"
      "cat /proc/$$/environ > \"$call.part/environ\"\n"
      "if [ -e \"$1\" ]; then stat -c '%F %a %u' \"$1\" > \"$call.part/kind\"; fi\n"
      "if [ -f \"$1\" ]; then cat \"$1\" > \"$call.part/page\"; fi\n";
  if (!lines.empty()) script += "printf '%s\\n' \"$*\" >> '" + lines + "'\n";
  script += "mv \"$call.part\" \"$call\"\n";
  WriteFile(path, script);
  ::chmod(path.c_str(), 0755);
}

std::vector<OpenerCall> RecordedOpenerCalls(const std::string& record) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a missing folder yields no calls instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(record, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("call-", 0) == 0 && name.find(".part") == std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<OpenerCall> calls;
  for (const std::string& name : names) {
    const std::string folder = record + "/" + name + "/";
    OpenerCall call;
    call.argv = SplitAtNul(ReadFile(folder + "argv"));
    call.environment = SplitAtNul(ReadFile(folder + "environ"));
    call.page = ReadFile(folder + "page");
    call.pageKind = ReadFile(folder + "kind");
    if (!call.pageKind.empty() && call.pageKind.back() == '\n') call.pageKind.pop_back();
    calls.push_back(std::move(call));
  }
  return calls;
}

std::string PageTarget(const std::string& page) {
  const std::string mark = "<a id=\"to\" href=\"";
  const std::size_t start = page.find(mark);
  if (start == std::string::npos) return {};
  // The closing quote is looked for before unescaping, while a quote inside the target is still
  // written "&quot;".
  const std::size_t end = page.find('"', start + mark.size());
  return end == std::string::npos ? std::string() : Unescaped(page.substr(start + mark.size(), end - start - mark.size()));
}

RecordingBrowser::RecordingBrowser() {
  WriteRecordingOpener(dir_.File("xdg-open"), dir_.File("record"));
  const char* path = std::getenv("PATH");
  // An unset PATH is later restored as this default, not unset.
  oldPath_ = path != nullptr ? path : "/usr/bin:/bin";
  ::setenv("PATH", (dir_.Path() + ":" + oldPath_).c_str(), 1);
}

RecordingBrowser::~RecordingBrowser() { ::setenv("PATH", oldPath_.c_str(), 1); }

bool RecordingBrowser::AwaitCalls(std::size_t count) const {
  const auto end = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(10));
  // More calls than count also satisfy the wait.
  while (Calls().size() < count) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace support
