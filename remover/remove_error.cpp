/*
 * Turns a removal error code into message text and builds the exception from it, which keeps the
 * number beside the message.
 */
#include "remover/remove_error.h"

#include "remover/glob.h"

namespace nuvrel::remover {

std::string RemoveErrorText(std::int32_t code, std::string_view key) {
  switch (code) {
    case kErrorRegistry:
      return std::string(kTextRegistry) + std::string(key) + ".";
    case kErrorDriverFiles:
      return std::string(kTextDriverFiles);
    case kErrorSystemIni:
      return std::string(kTextSystemIni);
    case kErrorControlIni:
      return std::string(kTextControlIni);
    case kErrorInfFiles:
      return std::string(kTextInfFiles);
    default:
      return std::string(kTextOtherCode) + std::to_string(code);
  }
}

// The base class is built before code_, so the text is made from the parameter, not the member.
ERemoveError::ERemoveError(std::int32_t code, std::string_view key)
    : vcl::Exception(std::string(kRemoveErrorPrefix) + RemoveErrorText(code, key)), code_(code) {}

}  // namespace nuvrel::remover
