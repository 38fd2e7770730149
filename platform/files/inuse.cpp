/*
 * CanonicalFile resolves a path, and OpenInUseMark hashes that result into a file name in the
 * "locks" folder of the runtime directory. The mark is only opened here: the caller locks it and
 * closes the descriptor.
 */
#include "files/inuse.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "winbase/windir.h"

namespace nuvrel::files {

std::string CanonicalFile(const std::string& nativePath) {
  char* resolved = realpath(nativePath.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string path = resolved;
  std::free(resolved);
  return path;
}

int OpenInUseMark(const std::string& canonicalPath, bool create) {
  // Processes meet at a mark only if they compute the same name for the same path, so these
  // constants must be the same in all of them.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : canonicalPath) h = (h ^ c) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "%016llx.inuse", static_cast<unsigned long long>(h));
  std::string folder;
  try {
    folder = RuntimeDirectory() + "/locks";
  } catch (const std::exception&) {
    errno = EACCES;  // the runtime directory is unusable
    return -1;
  }
  if (create) MakeDirectories(folder, 0700);
  return open((folder + "/" + name).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
}

}  // namespace nuvrel::files
