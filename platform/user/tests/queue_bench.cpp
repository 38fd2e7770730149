// What a message costs: a direct send, a post taken out by PeekMessage, and a
// send to a window of another thread (two thread switches). Read the three
// against each other; their absolute times depend on the machine.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "user/messages.h"

namespace {

LRESULT Answer(HWND, UINT msg, WPARAM wParam, LPARAM) {
  return static_cast<LRESULT>(msg + wParam);
}

void BM_SendSameThread(benchmark::State& state) {
  HWND h = nuvrel::user::CreateWindowHandle(Answer);
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(h, WM_USER, ++i, 0));
  DestroyWindow(h);
}
BENCHMARK(BM_SendSameThread);

void BM_PostThenPeek(benchmark::State& state) {
  HWND h = nuvrel::user::CreateWindowHandle(Answer);
  MSG msg;
  for (auto _ : state) {
    PostMessageA(h, WM_USER, 1, 0);
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(DispatchMessageA(&msg));
  }
  DestroyWindow(h);
}
BENCHMARK(BM_PostThenPeek);

void BM_SendOtherThread(benchmark::State& state) {
  std::mutex m;
  std::condition_variable cv;
  HWND h = nullptr;
  DWORD thread = 0;
  std::thread worker([&] {
    HWND own = nuvrel::user::CreateWindowHandle(Answer);
    {
      std::lock_guard lock(m);
      h = own;
      thread = nuvrel::user::CurrentThreadId();
    }
    cv.notify_all();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return h != nullptr; });
  }
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(h, WM_USER, ++i, 0));
  PostThreadMessageA(thread, WM_QUIT, 0, 0);
  worker.join();
}
BENCHMARK(BM_SendOtherThread);

}  // namespace

BENCHMARK_MAIN();
