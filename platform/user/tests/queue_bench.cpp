// What a message costs: a direct send, a post taken out by PeekMessage, and a
// send to a window of another thread (two thread switches). Read the three
// against each other; their absolute times depend on the machine.
#include <benchmark/benchmark.h>

#include "user/messages.h"
#include "user/tests/window_thread.h"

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
  nuvrel::user::testing::WindowThread worker([] { return nuvrel::user::CreateWindowHandle(Answer); });
  HWND h = worker.hwnd();
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(h, WM_USER, ++i, 0));
}
BENCHMARK(BM_SendOtherThread);

}  // namespace

BENCHMARK_MAIN();
