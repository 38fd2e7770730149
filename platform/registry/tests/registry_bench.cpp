// What reusing an unchanged registry file saves: a query against the copy kept
// from the last call, against the same query after another process replaced
// the file (same text, new file), which makes the call read and parse it again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "registry/registry.h"
#include "testsupport/machine.h"

namespace {

class Machine {
 public:
  explicit Machine(int keys) : machine_("regbench") {
    machine_.MakeWinDir();
    HKEY base = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &base, nullptr);
    for (int i = 0; i < keys; ++i) {
      HKEY key = nullptr;
      std::string name = "Key" + std::to_string(i);
      RegCreateKeyExA(base, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
      DWORD v = static_cast<DWORD>(i);
      RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
      RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("some text"), 10);
      RegCloseKey(key);
    }
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Bench\\Key0", 0, KEY_READ, &key_);
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text_ = s.str();
  }
  ~Machine() { RegCloseKey(key_); }

  std::string File() const { return machine_.InWindows("SYSTEM.REG"); }
  // The same text as a new file, as another process's write leaves it.
  void ReplaceFile() const {
    std::string tmp = File() + ".new";
    std::ofstream(tmp, std::ios::binary) << text_;
    std::rename(tmp.c_str(), File().c_str());
  }
  HKEY key() const { return key_; }

 private:
  nuvrel::testsupport::Machine machine_;
  std::string text_;
  HKEY key_ = nullptr;
};

void Query(HKEY key, benchmark::State& state) {
  DWORD v = 0, size = sizeof v;
  if (RegQueryValueExA(key, "Number", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS)
    state.SkipWithError("query failed");
  benchmark::DoNotOptimize(v);
}

void BM_QueryUnchangedFile(benchmark::State& state) {
  Machine machine(static_cast<int>(state.range(0)));
  for (auto _ : state) Query(machine.key(), state);
}

void BM_QueryAfterFileReplaced(benchmark::State& state) {
  Machine machine(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    machine.ReplaceFile();
    state.ResumeTiming();
    Query(machine.key(), state);
  }
}

BENCHMARK(BM_QueryUnchangedFile)->Arg(10)->Arg(300);
BENCHMARK(BM_QueryAfterFileReplaced)->Arg(10)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
