/*
 * Looks up, adds and removes keys and values by linear search without regard to case, and converts
 * between path strings and lists of names. Additions go to the end and removals keep the rest in
 * order, which is what lets enumeration follow creation order. Nothing here locks, so callers must
 * keep a tree to themselves while changing it.
 */
#include "registry/regtree.h"

#include <algorithm>

#include "winbase/text.h"

namespace nuvrel::registry {

RegKey* RegKey::Subkey(std::string_view n) const {
  for (const auto& k : subkeys)
    if (EqualNoCase(k->name, n)) return k.get();
  return nullptr;
}

RegKey& RegKey::AddSubkey(std::string_view n, bool* created) {
  if (created) *created = false;
  if (RegKey* k = Subkey(n)) return *k;
  if (created) *created = true;
  // Each key is allocated on its own, so references to keys stay valid when this list grows.
  // Pointers from Value do not survive growth of `values`.
  subkeys.push_back(std::make_unique<RegKey>());
  subkeys.back()->name = std::string(n);
  return *subkeys.back();
}

bool RegKey::RemoveSubkey(std::string_view n) {
  auto it = std::find_if(subkeys.begin(), subkeys.end(), [&](const auto& k) { return EqualNoCase(k->name, n); });
  if (it == subkeys.end()) return false;
  subkeys.erase(it);
  return true;
}

RegValue* RegKey::Value(std::string_view n) {
  for (auto& v : values)
    if (EqualNoCase(v.name, n)) return &v;
  return nullptr;
}

const RegValue* RegKey::Value(std::string_view n) const {
  return const_cast<RegKey*>(this)->Value(n);
}

bool RegKey::SetValue(std::string_view n, DWORD type, std::vector<BYTE> data) {
  if (RegValue* v = Value(n)) {
    // Both type and bytes must match to count as unchanged. A replaced value keeps its place and
    // the spelling of its name.
    if (v->type == type && v->data == data) return false;
    v->type = type;
    v->data = std::move(data);
    return true;
  }
  values.push_back(RegValue{std::string(n), type, std::move(data)});
  return true;
}

bool RegKey::RemoveValue(std::string_view n) {
  auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return EqualNoCase(v.name, n); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

KeyPath SplitPath(std::string_view path) {
  KeyPath parts;
  while (!path.empty()) {
    auto sep = path.find('\\');
    std::string_view part = path.substr(0, sep);
    if (!part.empty()) parts.emplace_back(part);
    // Without a separator this was the last part, so the rest becomes empty and the loop ends.
    // "A\\\\B\\" gives {"A", "B"}.
    path = sep == std::string_view::npos ? std::string_view{} : path.substr(sep + 1);
  }
  return parts;
}

std::string JoinPath(const KeyPath& path) {
  std::string joined;
  for (const auto& p : path) {
    if (!joined.empty()) joined += '\\';
    joined += p;
  }
  return joined;
}

std::string KeyPathProblem(const KeyPath& path) {
  if (path.size() > kMaxKeyDepth)
    return "keys nested " + std::to_string(path.size()) + " levels deep, more than " + std::to_string(kMaxKeyDepth);
  for (const auto& name : path)
    if (name.size() > kMaxKeyNameLength)
      return "a key name of " + std::to_string(name.size()) + " characters, more than " +
             std::to_string(kMaxKeyNameLength);
  return {};
}

RegKey* FindKey(const RegKey& root, const KeyPath& path) {
  // The result can be changed even though `root` is const, so callers holding a const tree must
  // only read through it. An empty path returns the root.
  auto* key = const_cast<RegKey*>(&root);
  for (const auto& name : path) {
    key = key->Subkey(name);
    if (key == nullptr) return nullptr;
  }
  return key;
}

}  // namespace nuvrel::registry
