/*
 * Maintains the tree of owned components and the links between components that refer to each
 * other. Ownership is stored on both sides, in the owner's components_ and the child's owner_, and
 * InsertComponent and Remove change the two together. Removal news starts at the owner and passes
 * down through Notification, while FreeNotification links reach components outside that tree. A
 * dying component first tells its linked partners, then destroys what it owns, and leaves its own
 * owner last.
 */
#include "vcl/component.h"

#include <algorithm>
#include <cctype>
#include <cxxabi.h>
#include <cstdlib>
#include <iterator>

#include "vcl/exceptions.h"
#include "vcl/formdata.h"
#include "vcl/sysutils.h"
#include "winbase/text.h"

namespace nuvrel::vcl {

std::string TObject::ClassName() const {
  if (const std::string* registered = formdata_detail::RegisteredName(std::type_index(typeid(*this))))
    return *registered;
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
  std::free(demangled);
  // Keeps what follows the last "::", so nuvrel::vcl::TComboBox is reported as TComboBox.
  std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void TPersistent::Assign(const TPersistent& source) {
  throw EConvertError(source.ClassName() + " kann nicht zu " + ClassName() + " zugewiesen werden");
}

TComponent::TComponent(TComponent* owner) {
  // The owner's opInsert notification runs inside this constructor, when the object is still a
  // plain TComponent: a dynamic_cast to its final class fails there.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  state_.Include(csDestroying);
  // Tell everyone linked by FreeNotification, and unlink.
  std::vector<TComponent*> linked;
  // Iterates over a swapped-out copy because Notification calls RemoveFreeNotification, which
  // erases from both lists and would otherwise change this one during the loop.
  linked.swap(free_notifies_);
  for (TComponent* other : linked) {
    auto& list = other->free_notifies_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Free() {
  if (!before_destruction_done_) {
    before_destruction_done_ = true;
    // Runs before csDestroying is set, since Fire drops events once that flag is on and a handler
    // called from here would stay silent.
    BeforeDestruction();
  }
  state_.Include(csDestroying);
  delete this;
}

void TComponent::BeforeDestruction() {}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError(Format("Listenindex überschreitet das Maximum (%d)", index));
  return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& list = owner_->components_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components may be numerous, so an empty name matches none of them.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (EqualNoCase(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // The name is checked before the component leaves its old owner, so a clash throws with both
  // owners unchanged.
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError("Eine Komponente mit der Bezeichnung " + component->name_ + " existiert bereits");
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  if (!Destroying()) NotifyAll(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  Remove(component);
  if (!Destroying()) NotifyAll(component, opRemove);
}

void TComponent::Remove(TComponent* component) {
  // Searched from the end: components mostly go in the reverse order of their making.
  auto it = std::find(components_.rbegin(), components_.rend(), component);
  // A reverse iterator's base() points one element further on, hence the next(): for the last
  // element, next(it).base() is end() - 1.
  if (it != components_.rend()) components_.erase(std::next(it).base());
  component->owner_ = nullptr;
}

void TComponent::NotifyAll(TComponent* component, TOperation operation) { Notification(component, operation); }

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Detached first, so the child's destructor finds no owner to call back. The loop reads back()
    // afresh each time, as freeing one component may remove others from the list.
    Remove(last);
    last->Free();
  }
}

namespace {
bool IsValidIdent(std::string_view name) {
  if (name.empty()) return false;
  auto first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '_')) return false;
  for (char c : name) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || u == '_')) return false;
  }
  return true;
}
}  // namespace

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("'" + name + "' ist kein gültiger Komponentenname");
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    // Finding itself is allowed, so changing only the case, from "button1" to "Button1", passes.
    if (other && other != this)
      throw EComponentError("Eine Komponente mit der Bezeichnung " + name + " existiert bereits");
  }
  name_ = name;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end())
    free_notifies_.push_back(component);
  // The link is stored on both sides, so whichever component goes first can tell the other and
  // unlink. Repeated calls still leave one entry, and a single RemoveFreeNotification ends it.
  auto& theirs = component->free_notifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  free_notifies_.erase(std::remove(free_notifies_.begin(), free_notifies_.end(), component), free_notifies_.end());
  auto& theirs = component->free_notifies_;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

// Until both flags are cleared here, Loading() stays true and Fire calls no handlers.
void TComponent::Loaded() { state_.Exclude(csLoading).Exclude(csReading); }

void TComponent::SetParentComponent(TComponent* /*parent*/) {}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) RemoveFreeNotification(component);
  // Everything the owner owns hears of it too, so references between siblings
  // (a fader's link box, a label's focus control) can be cleared.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    TComponent* c = components_[i];
    if (c != component) c->Notification(component, operation);
  }
}

}  // namespace nuvrel::vcl
