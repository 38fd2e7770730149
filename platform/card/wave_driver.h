// The card's wave driver as winmm loads it: enumeration, the control open,
// and the private messages on control handles. It plays and records nothing;
// only the control format (PCM with the four extension bytes "CTRL") opens.
#pragma once

#include <memory>

#include "winmm/driver.h"

namespace nuvrel::card {

std::unique_ptr<winmm::WaveDriver> MakeWaveDriver();

// Whether `format` (WAVEFORMATEX bytes and their extension) is the control format.
bool IsControlFormat(const BYTE* format, std::size_t size);

}  // namespace nuvrel::card
