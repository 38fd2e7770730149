/*
 * Checks ownership among components: list order, destruction order, removal notices, naming rules
 * and index errors. Probe writes to a log that belongs to the test, so destructor bodies and
 * notices can be compared as one sequence. Components made with new are released by their owner or
 * by an explicit Free, which also takes them out of the owner's list.
 */
#include <gtest/gtest.h>

#include "vcl/tests/vcl_fixture.h"

namespace nuvrel::vcl {
namespace {

using testing::VclTest;

// Counts its destructions and remembers what it heard of.
class Probe : public TComponent {
 public:
  Probe(TComponent* owner, std::vector<std::string>* log) : TComponent(owner), log_(log) {}
  // This body runs before the TComponent part is torn down, so Name() still works and the entry
  // comes ahead of the removal notices.
  ~Probe() override {
    if (log_) log_->push_back("destroy " + Name());
  }
  TComponent* watched = nullptr;

 protected:
  // By the time this is called for a destroyed Probe, its own destructor body has run, so just the
  // TComponent part, such as Name(), may be used. Clearing watched keeps it from dangling.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == watched) {
      watched = nullptr;
      if (log_) log_->push_back(Name() + " heard of " + component->Name());
    }
  }

 private:
  std::vector<std::string>* log_;
};

using ComponentTest = VclTest;

TEST_F(ComponentTest, OwnerListsComponentsInCreationOrderAndDestroysNewestFirst) {
  std::vector<std::string> log;
  // Made with new because Free destroys it; the log on the stack outlives it.
  auto* owner = new Probe(nullptr, &log);
  owner->SetName("owner");
  for (const char* name : {"a", "b", "c"}) (new Probe(owner, &log))->SetName(name);
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(0)->Name(), "a");
  EXPECT_EQ(owner->Components(2)->Name(), "c");
  EXPECT_EQ(owner->Components(1)->ComponentIndex(), 1);
  EXPECT_EQ(owner->FindComponent("B"), owner->Components(1)) << "names are found without regard to case";
  EXPECT_EQ(owner->FindComponent(""), nullptr);
  owner->Free();
  // The owner's own destructor body runs first; its base then frees the owned ones.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy owner", "destroy c", "destroy b", "destroy a"}));
}

TEST_F(ComponentTest, DeletingAComponentLeavesItsOwnersListAndTellsSiblings) {
  // Declared before owner and so destroyed after it: owner and sibling still write here when the
  // test ends.
  std::vector<std::string> log;
  Probe owner(nullptr, &log);
  owner.SetName("owner");
  auto* target = new Probe(&owner, &log);
  target->SetName("target");
  auto* sibling = new Probe(&owner, &log);
  sibling->SetName("sibling");
  sibling->watched = target;
  target->Free();
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), sibling);
  EXPECT_EQ(sibling->watched, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"destroy target", "sibling heard of target"}));
}

TEST_F(ComponentTest, FreeNotificationReachesComponentsOfOtherOwnersBothWays) {
  Probe a_owner(nullptr, nullptr), b_owner(nullptr, nullptr);
  auto* a = new Probe(&a_owner, nullptr);
  auto* b = new Probe(&b_owner, nullptr);
  auto* c = new Probe(&b_owner, nullptr);
  a->watched = b;
  // The two have different owners, so no shared owner can pass the notice on; this call links them
  // directly.
  a->FreeNotification(b);
  b->Free();
  EXPECT_EQ(a->watched, nullptr);
  // The link goes both ways: c watches a, and a's destruction reaches c.
  c->watched = a;
  c->FreeNotification(a);
  a->Free();
  EXPECT_EQ(c->watched, nullptr);
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueAmongTheOwnersComponents) {
  TComponent owner(nullptr);
  auto* first = new TComponent(&owner);
  first->SetName("btnOk");
  auto* second = new TComponent(&owner);
  struct Case {
    const char* name;
    bool accepted;
  };
  // The cases run in order on one component. BTNOK clashes with btnOk because case is ignored, the
  // next three are no identifiers (leading digit, blank, non-ASCII letter), then _x1 is taken and
  // the empty name clears it again.
  for (const Case& c : {Case{"BTNOK", false}, Case{"1abc", false}, Case{"a b", false}, Case{"ä", false},
                        Case{"_x1", true}, Case{"", true}}) {
    SCOPED_TRACE(c.name);
    if (c.accepted) {
      EXPECT_NO_THROW(second->SetName(c.name));
      EXPECT_EQ(second->Name(), c.name);
    } else {
      std::string before = second->Name();
      EXPECT_THROW(second->SetName(c.name), EComponentError);
      EXPECT_EQ(second->Name(), before) << "a refused name changes nothing";
    }
  }
  // Two unnamed components may live side by side; a named one with an owner's duplicate cannot join.
  auto* third = new TComponent(&owner);
  EXPECT_EQ(third->Name(), "");
  TComponent stranger(nullptr);
  stranger.SetName("btnOK");
  EXPECT_THROW(owner.InsertComponent(&stranger), EComponentError);
  // A refused component must stay without an owner, or owner would later delete an object that
  // lives on the stack.
  EXPECT_EQ(stranger.Owner(), nullptr);
  first->SetName("BtnOk");  // a change of case of its own name is fine
  EXPECT_EQ(first->Name(), "BtnOk");
}

TEST_F(ComponentTest, BadIndexRaisesListError) {
  TComponent owner(nullptr);
  new TComponent(&owner);
  // With one component 0 is the sole valid index, so 1 probes the upper bound and -1 the lower.
  EXPECT_THROW(owner.Components(1), EListError);
  EXPECT_THROW(owner.Components(-1), EListError);
}

TEST_F(ComponentTest, FreeAndNilClearsTheReferenceBeforeDestroying) {
  TComponent owner(nullptr);
  TComponent* child = new TComponent(&owner);
  FreeAndNil(child);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(owner.ComponentCount(), 0);
  FreeAndNil(child);  // nothing happens a second time
}

TEST_F(ComponentTest, ClassNamesAreTheRegisteredOnes) {
  TComponent owner(nullptr);
  EXPECT_EQ((new TButton(&owner))->ClassName(), "TButton");
  EXPECT_EQ((new TCheckBox(&owner))->ClassName(), "TCheckBox");
  // A class local to this test reports its bare name, without the namespaces around it.
  EXPECT_EQ((new Probe(&owner, nullptr))->ClassName(), "Probe");
}

}  // namespace
}  // namespace nuvrel::vcl
