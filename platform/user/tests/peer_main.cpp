// A second program for the broadcast and end-of-session tests: one top-level
// window that prints what it receives, one line per message, on stdout.
//   user_peer [refuse]   "refuse": answer WM_QUERYENDSESSION with FALSE
// Prints "ready" once it listens; ends its loop after WM_ENDSESSION(TRUE).
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "user/messages.h"
#include "user/session.h"
#include "winbase/bytes.h"

int main(int argc, char** argv) {
  bool refuse = argc > 1 && std::strcmp(argv[1], "refuse") == 0;
  nuvrel::user::CreateWindowHandle([refuse](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (msg) {
      case WM_QUERYENDSESSION:
        std::printf("WM_QUERYENDSESSION lParam=0x%lx\n", static_cast<unsigned long>(lParam));
        std::fflush(stdout);
        return refuse ? FALSE : TRUE;
      case WM_ENDSESSION:
        std::printf("WM_ENDSESSION wParam=%lu lParam=0x%lx\n", static_cast<unsigned long>(wParam),
                    static_cast<unsigned long>(lParam));
        std::fflush(stdout);
        if (wParam) PostQuitMessage(0);
        return 0;
      case WM_DEVICECHANGE: {
        const auto* bytes = reinterpret_cast<const unsigned char*>(lParam);
        std::printf("WM_DEVICECHANGE wParam=0x%lx payload=", static_cast<unsigned long>(wParam));
        for (DWORD i = 0; i < nuvrel::LoadLE32(bytes); ++i) std::printf("%02x", bytes[i]);
        std::printf("\n");
        std::fflush(stdout);
        return TRUE;
      }
      default:
        return 0;
    }
  });
  nuvrel::user::InstallEndOfSession();
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  std::printf("exit\n");
  return 0;
}
