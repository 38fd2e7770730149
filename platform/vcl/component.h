// TObject, TPersistent and TComponent: the ownership and naming model every
// component of a form shares.
//
// An owner destroys the components it owns (newest first). Destroying a
// component removes it from its owner's list and tells the owner, every
// component the owner owns and every component that asked for it with
// FreeNotification, so that references to it can be cleared.
//
// Destroy components with Free() (or FreeAndNil / their owner): it runs
// BeforeDestruction while the whole object still exists (a form's OnDestroy
// needs its own fields), then deletes it. Plain `delete` works too but skips
// BeforeDestruction of the derived classes that are already gone.
// The owned components go after the owner's own destructor body, as in
// Delphi; an owner whose owned components report back to its derived class
// on their way out (an owned form's deactivation) calls DestroyComponents()
// at the end of its own destructor, while it is still of that class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vcl/types.h"

namespace nuvrel::vcl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The registered class name ("TButton"), or the C++ type name for classes
  // that never registered with the form data reader.
  std::string ClassName() const;
  template <typename T>
  bool InheritsFrom() const {
    return dynamic_cast<const T*>(this) != nullptr;
  }
};

class TPersistent : public TObject {
 public:
  // Copies the state of another object of a compatible class; raises
  // EConvertError when the classes do not fit.
  virtual void Assign(const TPersistent& source);
};

enum TComponentStateFlag { csLoading, csReading, csDestroying, csDesigning, csFreeNotification };
using TComponentState = TSet<TComponentStateFlag>;
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  // Runs BeforeDestruction and deletes the component.
  void Free();

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Owned components in creation order; raises EListError for a bad index.
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  // Case-insensitive search among the owned components; nullptr when absent.
  TComponent* FindComponent(std::string_view name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();

  const std::string& Name() const { return name_; }
  // Raises EComponentError for a name that is not an identifier or that
  // another component of the same owner already has (case-insensitive).
  virtual void SetName(const std::string& name);
  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t tag) { tag_ = tag; }

  TComponentState ComponentState() const { return state_; }
  bool Loading() const { return state_.Contains(csLoading); }
  bool Destroying() const { return state_.Contains(csDestroying); }

  // Ask to be told (Notification with opRemove) when `component` goes away.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Called once the form data of the whole form has been read; clears the
  // loading state. Overrides call the base first.
  virtual void Loaded();
  // Form data nesting: the object that encloses this one in the form data.
  // Controls become its children, menu items its items, tab sheets its pages.
  virtual void SetParentComponent(TComponent* parent);
  virtual TComponent* GetParentComponent() const { return nullptr; }

  // The form data reader marks components it creates as loading.
  void BeginLoading() { state_.Include(csLoading).Include(csReading); }
  void EndReading() { state_.Exclude(csReading); }

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  // Runs while the full object still exists, before any destructor.
  virtual void BeforeDestruction();

  // Event helpers: run a handler unless the component is loading or going away.
  bool EventsEnabled() const { return !state_.Contains(csLoading) && !state_.Contains(csDestroying); }
  template <typename F, typename... A>
  void Fire(const F& handler, A&&... args) {
    if (handler && EventsEnabled()) handler(std::forward<A>(args)...);
  }

 private:
  void Remove(TComponent* component);
  void NotifyAll(TComponent* component, TOperation operation);

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;
  std::string name_;
  std::int32_t tag_ = 0;
  TComponentState state_;
  bool before_destruction_done_ = false;
};

// Frees the component (if any) and clears the reference first, as the
// language's FreeAndNil does.
template <typename T>
void FreeAndNil(T*& component) {
  T* c = component;
  component = nullptr;
  if (c) c->Free();
}

}  // namespace nuvrel::vcl
