/*
 * Keeps a German and an English text for the speed button, shows the one that fits the program's
 * language, and registers the bilingual controls with the form data reader. Each setter stores its
 * text before deciding whether to show it, so the two can arrive in either order. A press is found
 * by comparing the down state before and after a change, and SetDown and MouseUp share a flag so
 * that one click raises OnDown once.
 */
#include "manager/components/Class_b.h"

#include <mutex>

#include "vcl/formdata.h"

namespace nuvrel::components {

void TExtSpeedButton::SetHintGerman(const std::string& value) {
  hint_german_ = value;
  // Tests the English text, not the new value: once that is set and the language is English, a
  // German text arriving later is only stored.
  if (!ShowsEnglish(hint_english_)) SetHint(value);
}

void TExtSpeedButton::SetHintEnglish(const std::string& value) {
  hint_english_ = value;
  if (ShowsEnglish(value)) SetHint(value);
}

void TExtSpeedButton::SetCaptionGerman(const std::string& value) {
  caption_german_ = value;
  if (!ShowsEnglish(caption_english_)) SetCaption(value);
}

void TExtSpeedButton::SetCaptionEnglish(const std::string& value) {
  caption_english_ = value;
  if (ShowsEnglish(value)) SetCaption(value);
}

void TExtSpeedButton::SetDown(bool value) {
  bool was_down = Down();
  vcl::TSpeedButton::SetDown(value);
  if (!in_mouse_up_ && Down() && !was_down) Fire(OnDown, this);
}

void TExtSpeedButton::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  bool was_down = Down();
  in_mouse_up_ = true;
  try {
    vcl::TSpeedButton::MouseUp(button, shift, x, y);
  } catch (...) {
    // Left set after an exception, the flag would mute OnDown for later calls of SetDown from
    // code.
    in_mouse_up_ = false;
    throw;
  }
  in_mouse_up_ = false;
  if (Down() && !was_down) Fire(OnDown, this);
}

namespace {

template <typename T, typename Base>
void RegisterCaptions(const std::string& name) {
  vcl::RegisterClass<T, Base>(name)
      .Property("CaptionEnglish", &T::SetCaptionEnglish)
      .Property("CaptionGerman", &T::SetCaptionGerman);
}

}  // namespace

void RegisterBilingualControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterCaptions<TExtLabel, vcl::TLabel>("TExtLabel");
    RegisterCaptions<TExtButton, vcl::TButton>("TExtButton");
    RegisterCaptions<TExtCheckBox, vcl::TCheckBox>("TExtCheckBox");
    RegisterCaptions<TExtRadioButton, vcl::TRadioButton>("TExtRadioButton");
    RegisterCaptions<TExtGroupBox, vcl::TGroupBox>("TExtGroupBox");
    // Registered separately because it does not derive from TBilingual and has hints, Down and
    // OnDown besides its captions.
    vcl::RegisterClass<TExtSpeedButton, vcl::TSpeedButton>("TExtSpeedButton")
        .Event("OnDown", &TExtSpeedButton::OnDown)
        .Property("HintEnglish", &TExtSpeedButton::SetHintEnglish)
        .Property("HintGerman", &TExtSpeedButton::SetHintGerman)
        .Property("CaptionEnglish", &TExtSpeedButton::SetCaptionEnglish)
        .Property("CaptionGerman", &TExtSpeedButton::SetCaptionGerman)
        .Property("Down", &TExtSpeedButton::SetDown);
  });
}

}  // namespace nuvrel::components
