// Internal: the syntax of form data, parsed into a tree before anything is created.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/formdata.h"

namespace nuvrel::vcl::formdata_detail {

struct ObjectNode {
  std::string name;   // may be empty
  std::string cls;
  int line = 0;
  std::vector<std::pair<std::string, FormValue>> properties;  // in the order written
  std::vector<ObjectNode> children;
};

// Raises EReadError "Formulardaten <form>, Zeile <n>: <message>" for bad syntax.
ObjectNode ParseFormData(std::string_view text, std::string_view form_name);

// The class of the root object ("TfrmDemo" for "object frmDemo: TfrmDemo"), or "".
std::string RootClassOf(std::string_view text);

}  // namespace nuvrel::vcl::formdata_detail
