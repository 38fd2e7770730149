// The I/O windows the launcher opens.
#pragma once

namespace nuvrel::manager {

// Makes the launcher's boxes open the I/O windows (safe to call again).
void RegisterIoWindows();

}  // namespace nuvrel::manager
