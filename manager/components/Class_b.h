// Bilingual controls: thin descendants of the standard controls that carry a
// German and an English text. The one of the program's language
// (vcl/language.h) is shown; in English a control without an English text
// shows its German one.
#pragma once

#include <string>

#include "vcl/button.h"
#include "vcl/checkbox.h"
#include "vcl/groupbox.h"
#include "vcl/label.h"
#include "vcl/language.h"
#include "vcl/radiobutton.h"
#include "vcl/speedbutton.h"

namespace nuvrel::components {

// Whether the English text of a bilingual control is the one shown.
inline bool ShowsEnglish(const std::string& english) {
  return !english.empty() && vcl::UiLanguage() == vcl::Language::English;
}

// The two captions shared by every bilingual control. Base is the standard
// control; the caption of the program's language becomes the visible one.
template <typename Base>
class TBilingual : public Base {
 public:
  explicit TBilingual(vcl::TComponent* owner) : Base(owner) {}

  const std::string& CaptionEnglish() const { return caption_english_; }
  void SetCaptionEnglish(const std::string& value) {
    caption_english_ = value;
    if (ShowsEnglish(value)) this->SetCaption(value);
  }
  const std::string& CaptionGerman() const { return caption_german_; }
  void SetCaptionGerman(const std::string& value) {
    caption_german_ = value;
    if (!ShowsEnglish(caption_english_)) this->SetCaption(value);
  }

 private:
  std::string caption_english_;
  std::string caption_german_;
};

class TExtLabel : public TBilingual<vcl::TLabel> {
 public:
  using TBilingual::TBilingual;
};

class TExtButton : public TBilingual<vcl::TButton> {
 public:
  using TBilingual::TBilingual;
};

class TExtCheckBox : public TBilingual<vcl::TCheckBox> {
 public:
  using TBilingual::TBilingual;
};

class TExtRadioButton : public TBilingual<vcl::TRadioButton> {
 public:
  using TBilingual::TBilingual;
};

class TExtGroupBox : public TBilingual<vcl::TGroupBox> {
 public:
  using TBilingual::TBilingual;
};

// The speed button variant also carries two tool tips and raises OnDown when
// the button goes down, from code or by the user's click (after OnClick).
class TExtSpeedButton : public vcl::TSpeedButton {
 public:
  explicit TExtSpeedButton(vcl::TComponent* owner) : vcl::TSpeedButton(owner) {}

  virtual void SetHintGerman(const std::string& value);
  virtual void SetHintEnglish(const std::string& value);
  virtual void SetCaptionGerman(const std::string& value);
  virtual void SetCaptionEnglish(const std::string& value);
  void SetDown(bool value) override;
  virtual bool GetDown() const { return Down(); }

  const std::string& HintGerman() const { return hint_german_; }
  const std::string& HintEnglish() const { return hint_english_; }
  const std::string& CaptionGerman() const { return caption_german_; }
  const std::string& CaptionEnglish() const { return caption_english_; }

  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

  vcl::TNotifyEvent OnDown;

 private:
  std::string hint_german_;
  std::string hint_english_;
  std::string caption_german_;
  std::string caption_english_;
  // While the platform handles a mouse release, its own change of Down must
  // not raise OnDown: that comes after OnClick.
  bool in_mouse_up_ = false;
};

// Makes the six classes known to the form data reader (safe to call again).
void RegisterBilingualControls();

}  // namespace nuvrel::components
