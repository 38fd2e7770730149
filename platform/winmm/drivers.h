// The loaded wave drivers of this process, in system.ini order, and the
// mapping of wave device ids onto them. Internal to winmm.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "winmm/driver.h"

namespace nuvrel::winmm {

enum class Direction { out, in };

// A device id resolved to its driver and the device's index within it.
struct DeviceRef {
  std::shared_ptr<WaveDriver> driver;
  UINT index = 0;
  explicit operator bool() const { return driver != nullptr; }
};

// Loads the drivers on first use (again after UnloadDriversForTesting).
UINT DeviceCount(Direction direction);
DeviceRef FindDevice(Direction direction, UINT deviceId);

}  // namespace nuvrel::winmm
