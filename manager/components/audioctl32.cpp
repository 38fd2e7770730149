/*
 * Tells the form data reader which setters and events belong to the fader and the meters, so that
 * stored properties reach these objects through their setters. The setters' own checks therefore
 * apply to form data too: a LumiHeight of 1 raises ERangeError. The list runs once per process,
 * and RegisterComponentClasses adds the bilingual controls.
 */
#include "manager/components/audioctl32.h"

#include <mutex>

#include "manager/components/Class_b.h"
#include "vcl/formdata.h"

namespace nuvrel::components {

using namespace vcl;

void RegisterAudioControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TSlider, TCustomPanel>("TSlider")
        .Property("Min", &TSlider::SetMin)
        .Property("Max", &TSlider::SetMax)
        .Property("Position", &TSlider::SetPosition)
        .Property("BtnHeight", &TSlider::SetBtnHeight)
        .Property("BtnWidth", &TSlider::SetBtnWidth)
        .Property("MoveRestriction", &TSlider::SetMoveRestriction)
        .Property("Number", &TSlider::SetNumber)
        .Property("LinkCheck", &TSlider::SetLinkCheck)
        .Event("OnChange", &TSlider::OnChange);
    RegisterClass<TLumi, TShape>("TLumi")
        .Property("ColorOn", &TLumi::SetColorOn)
        .Property("ColorOff", &TLumi::SetColorOff)
        .Property("_On", &TLumi::SetOn);
    // SetLevel and SetLevelMax are virtual, so through these pointers a TLevelMeter runs its own
    // versions: LevelMax then sets the raw maximum and leaves bar_level_max_ at 511.
    RegisterClass<TBarGraph, TPanel>("TBarGraph")
        .Property("Level", &TBarGraph::SetLevel)
        .Property("LevelMax", &TBarGraph::SetLevelMax)
        .Property("LumiHeight", &TBarGraph::SetLumiHeight)
        .Property("LumiColor", &TBarGraph::SetLumiColor)
        .Property("_On", &TBarGraph::SetOn);
    RegisterClass<TLevelMeter, TBarGraph>("TLevelMeter")
        .Property("NumLumisRed", &TLevelMeter::SetNumLumisRed)
        .Property("NumLumisOrange", &TLevelMeter::SetNumLumisOrange)
        .Property("TimerEnable", &TLevelMeter::SetTimerEnable)
        .Property("TimerInterval", &TLevelMeter::SetTimerInterval)
        .Property("LevelMaxHold", &TLevelMeter::SetLevelMaxHold);
  });
}

void RegisterComponentClasses() {
  RegisterBilingualControls();
  RegisterAudioControls();
}

}  // namespace nuvrel::components
