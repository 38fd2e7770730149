/*
 * Reads a trace file while other programs write to it. Each look reopens the file and rereads it
 * whole through Lines, so WaitFor and NextLine simply repeat that under WaitUntil. Line numbers
 * serve as positions, which holds as long as the file only grows. The one reading position kept
 * between calls is next_, used by NextLine alone.
 */
#include "testsupport/trace.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nuvrel::testsupport {

TraceFile::TraceFile(std::string path) : path_(std::move(path)) {
  std::ofstream out(path_, std::ios::trunc);
  if (!out) throw std::runtime_error("cannot make the trace file " + path_);
}

void TraceFile::Into(Environment& env, const std::string& channels) const {
  env["NUVREL_DEBUG"] = channels;
  env["NUVREL_DEBUG_FILE"] = path_;
}

std::vector<std::string> TraceFile::Lines() const {
  std::ifstream in(path_);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // getline also returns a last line without its newline, so the file's last byte decides: "a\nb"
  // gives "a" and "b", and "b" is dropped. The failed final read must be cleared before seeking.
  if (!lines.empty()) {
    in.clear();
    in.seekg(-1, std::ios::end);
    char last = 0;
    if (in.get(last) && last != '\n') lines.pop_back();
  }
  return lines;
}

std::string TraceFile::Text() const {
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HoldsInOrder(const std::string& line, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const auto& p : pieces) {
    at = line.find(p, at);
    if (at == std::string::npos) return false;
    // Continuing behind the match keeps pieces from overlapping: "ab" then "b" is not found in
    // "ab".
    at += p.size();
  }
  return true;
}

std::optional<std::string> TraceFile::WaitFor(const std::vector<std::string>& pieces, milliseconds limit,
                                              std::size_t from) const {
  std::optional<std::string> found;
  WaitUntil(
      [&] {
        auto lines = Lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
          if (HoldsInOrder(lines[i], pieces)) {
            found = lines[i];
            return true;
          }
        }
        return false;
      },
      limit, milliseconds(10));
  return found;
}

std::optional<std::string> TraceFile::NextLine(milliseconds limit) {
  std::optional<std::string> line;
  WaitUntil(
      [&] {
        auto lines = Lines();
        if (lines.size() <= next_) return false;
        // The position moves only when a line is handed out, so a timeout skips nothing.
        line = lines[next_++];
        return true;
      },
      limit, milliseconds(10));
  return line;
}

}  // namespace nuvrel::testsupport
