// ERemoveError: a removal failure the remover reports itself, with its code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vcl/exceptions.h"

namespace nuvrel::remover {

// The text of a code: code 1 names the key that could not be deleted
// (`key`); codes without a text of their own read "Code: <n>".
std::string RemoveErrorText(std::int32_t code, std::string_view key = {});

class ERemoveError : public vcl::Exception {
 public:
  // The message is "Error while removing Zentam components.\r\n" + the text of the code.
  explicit ERemoveError(std::int32_t code, std::string_view key = {});
  std::int32_t Code() const { return code_; }

 private:
  std::int32_t code_;
};

}  // namespace nuvrel::remover
