// The exception classes of the class library. Exception carries the text that
// the general error display shows; EAbort is the silent abort, which unwinds
// to the nearest handler and is never displayed.
#pragma once

#include <exception>
#include <string>

namespace nuvrel::vcl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The silent abort. Raise it with Abort().
class EAbort : public Exception {
 public:
  using Exception::Exception;
};
[[noreturn]] void Abort();

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
// Values outside the range a property or list allows.
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};
class EListError : public ERangeError {
 public:
  using ERangeError::ERangeError;
};
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};
// An operation the object cannot do in its current state (showing a visible
// form modally, giving the focus to a hidden control, ...).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};
// Malformed or unknown form data; the message names the form, the object and the line.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};
// Missing form data or a form resource that cannot be found.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace nuvrel::vcl
