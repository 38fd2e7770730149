// The in-use mark of a module file: a lock file in the machine's runtime
// directory named after the module's canonical path. A process that loads the
// module holds it shared; a deletion takes it exclusively, without waiting.
// It follows the file's name, not one inode, so a module rewritten by rename
// (a new file put in place of the old) stays in use for as long as any
// process holds it.
#pragma once

#include <string>

namespace nuvrel::files {

// The canonical path of what `nativePath` names, links followed; "" when it
// names nothing.
std::string CanonicalFile(const std::string& nativePath);

// Opens the mark of the module at `canonicalPath` (read-write, close-on-exec,
// never through a link); `create` makes it when missing. -1 with errno set
// when it cannot be opened (ENOENT: no process ever marked the module).
int OpenInUseMark(const std::string& canonicalPath, bool create);

}  // namespace nuvrel::files
