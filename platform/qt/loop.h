// Nested loops for the presentation's own modal pieces (message boxes, menus).
// They run the program's message loop — GetMessageA/DispatchMessageA, which
// runs Qt's events through the queue waiter — so that timers and posted
// messages keep flowing while a box or menu is open, as on Windows.
#pragma once

#include <functional>

namespace nuvrel::qt {

// Dispatches the thread's messages until `done` answers true. A quit message
// ends the loop early and is posted again for the outer loop; false then. The
// end of the session ends it early too (false).
bool RunLoopUntil(const std::function<bool()>& done);

// Makes the running loop look at its condition again (posts WM_NULL to the
// user-interface thread).
void WakeLoop();

// The thread the presentation runs on (set when the presentation starts).
void SetLoopThread(unsigned long thread_id);

}  // namespace nuvrel::qt
