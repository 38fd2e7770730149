// The audio file library (libsndfile), loaded when the first WAV signal needs
// it: the driver is loaded by every program of the system (the manager, each
// configuration task), and most of them never read an audio file, so they do
// not pay for the library and its codecs at start.
#pragma once

#include <sndfile.h>

#include <string>

namespace nuvrel::card {

struct AudioFileLibrary {
  SNDFILE* (*open)(const char* path, int mode, SF_INFO* info) = nullptr;
  int (*close)(SNDFILE* file) = nullptr;
  sf_count_t (*readShortFrames)(SNDFILE* file, short* buffer, sf_count_t frames) = nullptr;
  const char* (*strerror)(SNDFILE* file) = nullptr;
};

// The loaded library, or nullptr with `error` set when it cannot be loaded.
const AudioFileLibrary* LoadAudioFileLibrary(std::string* error);

namespace testing {
// Serves `library` in place of the real one (nullptr: the real one again).
void UseAudioFileLibrary(const AudioFileLibrary* library);
}  // namespace testing

}  // namespace nuvrel::card
