// One folder, opened once, whose entries are searched, read and deleted by
// their plain names relative to it. A name that a search returned is never
// read again as a path: a name holding a backslash ("..\..\x.inf", possible on
// Linux) cannot lead anywhere else, and no link is followed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/find.h"
#include "files/lines.h"
#include "winbase/wintypes.h"

namespace nuvrel::files {

// Whether `name` can be the name of a file on Windows: not empty, not "." or
// "..", and without path separators, control characters or any of <>:"|?*.
bool IsPlainFileName(std::string_view name);

class Folder {
 public:
  // Opens the folder at a Windows path (a link there is not followed);
  // error() tells why it could not be (ERROR_PATH_NOT_FOUND when missing).
  explicit Folder(std::string_view windowsPath);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  DWORD error() const { return error_; }
  // The native path, for messages and traces.
  const std::string& path() const { return path_; }

  // FindFiles on this folder; `pattern` holds no path.
  std::vector<FoundFile> Find(std::string_view pattern, DWORD attributes) const;
  // ForEachLine on the entry `name`, by default refusing links
  // (ERROR_ACCESS_DENIED); Links::follow reads the file a link leads to.
  // ERROR_INVALID_NAME for a name that is not a plain file name.
  DWORD ForEachLine(std::string_view name, const std::function<bool(std::string_view line)>& onLine,
                    Links links = Links::refuse) const;
  // DeleteFileA on the entry `name`, traced as DeleteFileA traces.
  // ERROR_INVALID_NAME for a name that is not a plain file name.
  DWORD Delete(std::string_view name) const;

 private:
  int fd_ = -1;
  DWORD error_ = ERROR_SUCCESS;
  std::string path_;
};

}  // namespace nuvrel::files
