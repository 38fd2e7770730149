// A small writer of JSON text for the tool's --json output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::card::tool {

// Chainable writer. Text() is complete JSON only once each Begin has had its End.
class JsonWriter {
 public:
  JsonWriter& BeginObject(std::string_view key = {});
  JsonWriter& EndObject();
  JsonWriter& BeginArray(std::string_view key = {});
  JsonWriter& EndArray();
  JsonWriter& Field(std::string_view key, std::string_view value);
  // Without this overload a string literal would convert to bool rather than to string_view, and
  // be written as true.
  JsonWriter& Field(std::string_view key, const char* value) { return Field(key, std::string_view(value)); }
  JsonWriter& Field(std::string_view key, long long value);
  // An exact match for int; otherwise the call would be ambiguous between long long and bool.
  JsonWriter& Field(std::string_view key, int value) { return Field(key, static_cast<long long>(value)); }
  JsonWriter& Field(std::string_view key, unsigned value) { return Field(key, static_cast<long long>(value)); }
  JsonWriter& Field(std::string_view key, bool value);
  JsonWriter& Null(std::string_view key);

  const std::string& Text() const { return text_; }

 private:
  void Key(std::string_view key);
  std::string text_;
  // One entry per open level, innermost last; true until that level has an item.
  std::vector<bool> first_;
};

std::string JsonString(std::string_view s);

}  // namespace nuvrel::card::tool
