// The text of form data alone, without creating a form: any text is parsed into
// an object tree or refused with EReadError naming the form and the line. Fast
// enough to run millions of inputs; formdata_fuzz reads whole forms.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "vcl/formparser.h"

using namespace nuvrel::vcl;
using formdata_detail::ObjectNode;

namespace {

bool NamesTheForm(const EReadError& e) { return std::string_view(e.what()).rfind("Formulardaten Fuzz, Zeile ", 0) == 0; }

// A parsed object has a class and its lines run forward: its properties and
// children come after its own line.
void WellFormed(const ObjectNode& node) {
  FUZZ_CHECK(!node.cls.empty());
  FUZZ_CHECK(node.line >= 1);
  for (const auto& [name, value] : node.properties) {
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(value.line >= node.line);
  }
  for (const auto& child : node.children) {
    FUZZ_CHECK(child.line >= node.line);
    WellFormed(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string rootClass = formdata_detail::RootClassOf(text);
  try {
    const ObjectNode root = formdata_detail::ParseFormData(text, "Fuzz");
    WellFormed(root);
    // The class the loader looks up before reading is the class the form names.
    FUZZ_CHECK(rootClass.empty() || rootClass == root.cls);
  } catch (const EReadError& e) {
    FUZZ_CHECK(NamesTheForm(e));
  }
  return 0;
}
