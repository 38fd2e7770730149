// What a fuzz target asserts about its parser: a broken promise ends the run
// like a crash, so that libFuzzer keeps the input that showed it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                 \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)
