// Shared helpers of the class library tests: a fixture that leaves no form,
// message box or mouse capture behind, a form built from form data text, and a
// presentation that records what the model reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "user/msgbox.h"
#include "vcl/vcl.h"
#include "vcl/interaction.h"

namespace nuvrel::vcl::testing {

class VclTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->ResetTerminated();
    Application->OnException = nullptr;
    Application->SetTitle("Test");
    ui::ResetInput();
    boxes_ = std::make_unique<nuvrel::user::testing::ScriptedMessageBoxes>();
  }
  void TearDown() override {
    Application->ProcessMessages();
    // Forms a test forgot would leak into the next test of this process.
    while (Screen->FormCount() > 0) {
      ADD_FAILURE() << "form left behind: " << Screen->Forms(0)->Name();
      Screen->Forms(0)->Free();
    }
    boxes_.reset();
    ui::ResetInput();
  }
  nuvrel::user::testing::ScriptedMessageBoxes& Boxes() { return *boxes_; }

 private:
  std::unique_ptr<nuvrel::user::testing::ScriptedMessageBoxes> boxes_;
};

// A form read from the given text; handlers and fields are registered by the
// test through the public wrappers before Load().
class TextForm : public TForm {
 public:
  explicit TextForm(TComponent* owner = nullptr) : TForm(owner) {}
  void Load(std::string_view text) { LoadFormText(text, "TTestForm"); }
  template <typename E>
  void Bind(const std::string& name, E handler) {
    HandlerFunction<E>(name, std::move(handler));
  }
  template <typename T>
  void BindField(const std::string& name, T*& field) {
    Field(name, field);
  }
  template <typename T>
  T* Get(std::string_view name) const {
    return Find<T>(name);
  }
};

struct Notice {
  TControl* control;
  Property what;
  friend bool operator==(const Notice&, const Notice&) = default;
};

// Records every notification; installed for the lifetime of the object.
class RecordingPresentation : public Presentation {
 public:
  RecordingPresentation() { SetPresentation(this); }
  ~RecordingPresentation() override { SetPresentation(nullptr); }

  std::unique_ptr<ControlView> CreateView(TControl* control) override {
    created.push_back(control);
    return std::make_unique<View>(this);
  }
  bool PaintsControls() const override { return false; }

  // Notices for one control (and one property when given).
  int Count(const TControl* control, Property what) const {
    int n = 0;
    for (const auto& notice : notices)
      if (notice.control == control && notice.what == what) ++n;
    return n;
  }
  void Clear() {
    notices.clear();
    form_events.clear();
  }

  std::vector<TControl*> created;
  std::vector<Notice> notices;
  std::vector<std::pair<TForm*, FormEvent>> form_events;

 private:
  class View : public ControlView {
   public:
    explicit View(RecordingPresentation* owner) : owner_(owner) {}
    void Changed(TControl* control, Property what) override { owner_->notices.push_back({control, what}); }
    void FormChanged(TForm* form, FormEvent event) override { owner_->form_events.emplace_back(form, event); }

   private:
    RecordingPresentation* owner_;
  };
};

}  // namespace nuvrel::vcl::testing
