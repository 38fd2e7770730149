// The trace lines programs write (NUVREL_DEBUG, NUVREL_DEBUG_FILE): read
// them, and wait with a bound for a line holding given pieces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/environment.h"
#include "testsupport/wait.h"

namespace nuvrel::testsupport {

class TraceFile {
 public:
  // Creates (empties) the file at `path`.
  explicit TraceFile(std::string path);

  const std::string& Path() const { return path_; }
  // Points a child's environment at this file with these channels.
  void Into(Environment& env, const std::string& channels) const;

  // Every complete line written so far (a line still being written has no end yet).
  std::vector<std::string> Lines() const;
  // The whole text so far.
  std::string Text() const;
  // The number of lines so far: a mark to wait from.
  std::size_t Mark() const { return Lines().size(); }
  // The first line from line number `from` on that contains every piece,
  // in the order of the pieces, waiting at most `limit`.
  std::optional<std::string> WaitFor(const std::vector<std::string>& pieces, milliseconds limit,
                                     std::size_t from = 0) const;
  // Reading line by line: the line after the last one read this way,
  // waiting at most `limit`; none when no further line came.
  std::optional<std::string> NextLine(milliseconds limit);

 private:
  std::string path_;
  std::size_t next_ = 0;
};

// Whether `line` holds every piece, in order.
bool HoldsInOrder(const std::string& line, const std::vector<std::string>& pieces);

}  // namespace nuvrel::testsupport
