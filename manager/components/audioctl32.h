// The audio controls of the windows: the fader (TSlider) and the LED meters
// (TLumi, TBarGraph, TLevelMeter).
#pragma once

#include "manager/components/bargraph.h"
#include "manager/components/levelmeter.h"
#include "manager/components/lumi.h"
#include "manager/components/slider.h"

namespace nuvrel::components {

// Makes the fader and the meters known to the form data reader (safe to call again).
void RegisterAudioControls();

// Both the bilingual controls and the audio controls; call once before the
// first window is read from its form data.
void RegisterComponentClasses();

}  // namespace nuvrel::components
