// Shared by the tests of the components and the window utilities: a form read
// from form data text, and a fresh emulated Windows directory per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "manager/components/Class_b.h"
#include "manager/components/audioctl32.h"
#include "testsupport/machine.h"
#include "vcl/application.h"
#include "vcl/form.h"
#include "vcl/interaction.h"

namespace nuvrel::components::testing {

// A form built from form data text. `bind` runs before reading, so that it
// can register the handlers the text names.
class TestForm : public vcl::TForm {
 public:
  using Binder = std::function<void(TestForm&)>;
  explicit TestForm(std::string_view text, const Binder& bind = {}) : vcl::TForm(vcl::Application) {
    RegisterComponentClasses();
    if (bind) bind(*this);
    LoadFormText(text, "TestForm");
  }
  template <typename E>
  void Bind(const std::string& name, E handler) {
    HandlerFunction(name, std::move(handler));
  }
  template <typename T>
  T* Get(std::string_view name) const {
    return Find<T>(name);
  }
};

// Each test gets its own Windows and runtime directories, so that tests can
// run in parallel without seeing each other's files.
class FreshWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.emplace("h7");
    root_ = machine_->Root();
    machine_->MakeWinDir();
    RegisterComponentClasses();
  }
  void TearDown() override {
    vcl::ui::ResetInput();
    // Forms left over by a test go before the folder does.
    for (vcl::TForm* form : forms_) form->Free();
    forms_.clear();
    vcl::Application->ProcessMessages();
    machine_.reset();
  }

  // A form owned by the test; freed in TearDown unless the test frees it.
  TestForm* MakeForm(std::string_view text, const TestForm::Binder& bind = {}) {
    auto* form = new TestForm(text, bind);
    forms_.push_back(form);
    return form;
  }
  void Forget(vcl::TForm* form) { std::erase(forms_, form); }

  std::string WindowsDir() const { return machine_->WinDir(); }

  std::optional<testsupport::Machine> machine_;
  std::string root_;
  std::vector<vcl::TForm*> forms_;
};

}  // namespace nuvrel::components::testing
