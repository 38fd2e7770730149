// The remover's run, from the first question to the restart.
#pragma once

namespace nuvrel::remover {

// Exit status: 0 when the user declined or the removal ran through; 1 when
// the wave driver is in use or the removal stopped on a failure.
int RunRemover();

}  // namespace nuvrel::remover
