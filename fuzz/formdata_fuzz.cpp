// Form data (the text design of every window): any text is read into a form of
// the class library's and the manager's controls, or refused with EReadError naming the form
// and the line; either way the form is freed with everything read into it.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "manager/components/audioctl32.h"
#include "vcl/formparser.h"
#include "vcl/vcl.h"

using namespace nuvrel::vcl;

namespace {

bool NamesTheForm(const EReadError& e) { return std::string_view(e.what()).rfind("Formulardaten Fuzz, Zeile ", 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    formdata_detail::ParseFormData(text, "Fuzz");
  } catch (const EReadError& e) {
    FUZZ_CHECK(NamesTheForm(e));
  }
  formdata_detail::RootClassOf(text);
  static const bool registered = (nuvrel::components::RegisterComponentClasses(), true);
  (void)registered;

  auto* form = new TForm(nullptr);
  try {
    ReadFormData(text, form, "Fuzz");
  } catch (const EReadError& e) {
    FUZZ_CHECK(NamesTheForm(e));
  }
  form->Free();
  return 0;
}
