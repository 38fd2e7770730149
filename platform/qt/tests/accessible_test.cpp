// The accessible tree of the demo form as a screen reader walks it: one
// object per control with its role, name, state, actions and value; windowless
// controls under their host in the model's order; events for state and focus.
#include "qt/accessible.h"

#include <QAccessible>
#include <functional>
#include <map>
#include <vector>

#include "qt/tests/qt_fixture.h"
#include "vcl/demo/demo_form.h"

namespace nuvrel::qt::testing {
namespace {

// Holds the accessible objects of a shown demo form against the controls they stand for. Each test
// gets a fresh form, finds the object of a control with AccessibleOf, and then acts on one side
// and looks for the effect on the other. Walk goes through the tree and checks the links between
// parent and child in both directions. The last test collects events through a sink that is shared
// state, so it removes the sink itself before it ends.
class AccessibleTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    form = new vcl::demo::TfrmDemo(nullptr);
    ShowAndFlush(form);
  }
  void TearDown() override {
    // The reverse of SetUp: the form was made after the base fixture was set up, so it goes before
    // the base is torn down.
    form->Free();
    QtTest::TearDown();
  }
  // Every object below `root`, depth first, each with its control.
  void Walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
    for (int i = 0; i < root->childCount(); ++i) {
      QAccessibleInterface* child = root->child(i);
      // A failed ASSERT returns from this call of Walk only; the levels above go on with their
      // next child.
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->parent(), root) << child->text(QAccessible::Name).toStdString();
      EXPECT_EQ(root->indexOfChild(child), i);
      visit(child);
      Walk(child, visit);
    }
  }
  vcl::demo::TfrmDemo* form = nullptr;
};

TEST_F(AccessibleTest, EveryControlIsOneObjectWithItsRoleAndName) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(WidgetOf(form));
  ASSERT_NE(window, nullptr);
  // Qt's lookup by widget and the lookup by control must lead to the same object, since the checks
  // below compare pointers.
  EXPECT_EQ(window, AccessibleOf(form));
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), QString("Demo: alle Steuerelemente"));
  // Counted by pointer, so an object reachable through two parents would show up with 2. Walk does
  // not visit its root, so the window itself is not in the map.
  std::map<QAccessibleInterface*, int> seen;
  Walk(window, [&](QAccessibleInterface* i) {
    ++seen[i];
    EXPECT_NE(i->role(), QAccessible::NoRole);
    // Client is the role QAccessibleWidget uses by default; finding it would mean that a control
    // has only Qt's generic object.
    EXPECT_NE(i->role(), QAccessible::Client);
  });
  for (auto [iface, count] : seen) EXPECT_EQ(count, 1) << iface->text(QAccessible::Name).toStdString();

  struct Case {
    const vcl::TControl* control;
    QAccessible::Role role;
    QString name;
  };
  // Names are the captions as they stand, leading blanks included, and empty for controls that
  // have no caption to offer.
  for (const Case& c : {Case{form->lbTitle, QAccessible::StaticText, "Zentam"},
                        Case{form->shLed, QAccessible::Graphic, ""},
                        Case{form->btnOk, QAccessible::Button, "OK"},
                        Case{form->pages, QAccessible::PageTabList, ""},
                        Case{form->tabControls, QAccessible::PageTab, "Steuerelemente"},
                        Case{form->tabStrips, QAccessible::PageTab, "Karten"},
                        Case{form->sbTwo, QAccessible::Button, "2"},
                        Case{form->bvLine, QAccessible::Separator, ""},
                        Case{form->chkLed, QAccessible::CheckBox, " LED an"},
                        Case{form->grpColour, QAccessible::Grouping, " Farbe "},
                        Case{form->rbGreen, QAccessible::RadioButton, QString::fromUtf8("Grün")},
                        Case{form->edRate, QAccessible::EditableText, ""},
                        Case{form->boxRate, QAccessible::ComboBox, ""},
                        Case{form->tckLevel, QAccessible::Slider, ""},
                        Case{form->barLevel, QAccessible::ProgressBar, ""}}) {
    QAccessibleInterface* i = AccessibleOf(c.control);
    ASSERT_NE(i, nullptr) << c.control->Name();
    // AccessibleOf finding an object is not enough: a reader gets to it only if the walk from the
    // window did too.
    EXPECT_EQ(seen.count(i), 1u) << c.control->Name() << " is in the tree";
    EXPECT_EQ(i->role(), c.role) << c.control->Name();
    EXPECT_EQ(i->text(QAccessible::Name), c.name) << c.control->Name();
  }
  // Children in the model's order; a windowless control (the shape) is a
  // child of its host at its place.
  QAccessibleInterface* sheet = AccessibleOf(form->tabControls);
  EXPECT_EQ(sheet->child(0), AccessibleOf(form->sbOne));
  EXPECT_EQ(sheet->child(1), AccessibleOf(form->sbTwo));
  QAccessibleInterface* top = AccessibleOf(form->pnTop);
  QAccessibleInterface* led = AccessibleOf(form->shLed);
  // With no widget behind it, the shape's parent, place and size cannot come from Qt's widget
  // tree, which is why each is checked below.
  ASSERT_EQ(ControlAdapter::Of(form->shLed)->Widget(), nullptr);
  EXPECT_EQ(led->object(), nullptr);
  EXPECT_EQ(top->child(1), led);
  EXPECT_EQ(led->parent(), top);
  QRect place = led->rect();
  // Accessible rectangles are in screen coordinates, so the host's corner is subtracted to compare
  // with Left and Top.
  EXPECT_EQ(place.topLeft() - top->rect().topLeft(), QPoint(form->shLed->Left(), form->shLed->Top()));
  EXPECT_EQ(place.size(), QSize(form->shLed->Width(), form->shLed->Height()));
  // The hit test must find the shape and not stop at the panel whose surface it is drawn on.
  EXPECT_EQ(top->childAt(place.center().x(), place.center().y()), led);
}

TEST_F(AccessibleTest, AWindowNamesACaptionlessControlAndALabelNamesItsField) {
  form->shLed->SetAccessibleName("Leuchte");
  EXPECT_EQ(AccessibleOf(form->shLed)->text(QAccessible::Name), QString("Leuchte"));
  auto* label = new vcl::TLabel(form);
  label->SetParent(form->tabControls);
  // The ampersand marks the mnemonic and must not turn up in the name of the field.
  label->SetCaption("&Rate:");
  label->SetFocusControl(form->edRate);
  Flush();
  QAccessibleInterface* edit = AccessibleOf(form->edRate);
  EXPECT_EQ(edit->text(QAccessible::Name), QString("Rate:"));
  // Each relation is a pair of the other object and the kind of relation, so first is the label's
  // object.
  auto relations = edit->relations(QAccessible::Label);
  ASSERT_EQ(relations.size(), 1);
  EXPECT_EQ(relations[0].first, AccessibleOf(label));
  // The label supplies the name only; the text typed into the field is still reported as its
  // value.
  EXPECT_EQ(edit->text(QAccessible::Value), QString::fromStdString(form->edRate->Text()));
}

TEST_F(AccessibleTest, StatesAndActionsAreTheModels) {
  QAccessibleInterface* box = AccessibleOf(form->chkLed);
  ASSERT_NE(box->actionInterface(), nullptr);
  EXPECT_TRUE(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  // Read and not assumed, so the checks below hold whichever way the demo form starts.
  bool before = form->chkLed->Checked();
  EXPECT_EQ(box->state().checked, before);
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_NE(form->chkLed->Checked(), before) << "toggling is a click";
  EXPECT_EQ(box->state().checked, !before);
  EXPECT_TRUE(box->state().focused);

  QAccessibleInterface* speed = AccessibleOf(form->sbThree);
  EXPECT_TRUE(speed->state().checkable);
  speed->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  // Toggling the speed button latches it, and the model's Down is what the accessible state
  // reports as checked.
  EXPECT_TRUE(form->sbThree->Down());
  EXPECT_TRUE(speed->state().checked);

  form->btnCancel->SetEnabled(false);
  // No Flush comes between the change and the question, so the state has to be right at the moment
  // it is asked for.
  EXPECT_TRUE(AccessibleOf(form->btnCancel)->state().disabled);
  QAccessibleInterface* strips = AccessibleOf(form->tabStrips);
  EXPECT_FALSE(strips->state().selected);
  strips->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(form->pages->ActivePage(), form->tabStrips);
  EXPECT_TRUE(strips->state().selected);
}

TEST_F(AccessibleTest, ASliderIsSetAsAPersonMovesItAndARangeReportsItsValue) {
  QAccessibleInterface* slider = AccessibleOf(form->tckLevel);
  QAccessibleValueInterface* value = slider->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->minimumValue().toInt(), form->tckLevel->Min());
  EXPECT_EQ(value->maximumValue().toInt(), form->tckLevel->Max());
  // The value passes through the slider to the demo's handler, which moves the progress bar; the
  // checks below follow it along that path.
  value->setCurrentValue(7);
  EXPECT_EQ(form->tckLevel->Position(), 7);
  EXPECT_EQ(form->barLevel->Position(), 7) << "the demo's OnChange ran";
  EXPECT_EQ(value->currentValue().toInt(), 7);
  EXPECT_EQ(AccessibleOf(form->barLevel)->valueInterface()->currentValue().toInt(), 7);
  form->tckLevel->SetEnabled(false);
  // 2 differs from the 7 set above, so a position that is still 7 shows the input was refused.
  value->setCurrentValue(2);
  EXPECT_EQ(form->tckLevel->Position(), 7) << "a disabled slider takes no input";
}

// State, focus and value changes raise their events (here into a sink, as
// offscreen Qt has no bridge to switch on).
TEST_F(AccessibleTest, StateAndFocusChangesRaiseEvents) {
  std::vector<std::pair<QAccessible::Event, QAccessibleInterface*>> events;
  // With no accessibility client active, the sink is the only taker of events. The last check of
  // this test depends on that as well.
  ASSERT_FALSE(QAccessible::isActive());
  // Puts the focus on the check box before the sink listens. The click on rbRed then takes it
  // away, so the second click on chkLed has to raise a Focus event.
  ASSERT_TRUE(vcl::ui::Click(form->chkLed));
  // Type and interface are copied out, so nothing here depends on how long the event object lives.
  SetAccessibleEventSink([&](QAccessibleEvent* event) { events.push_back({event->type(), event->accessibleInterface()}); });
  ASSERT_TRUE(vcl::ui::Click(form->rbRed));
  ASSERT_TRUE(vcl::ui::Click(form->chkLed));
  ASSERT_TRUE(vcl::ui::Click(form->sbTwo));
  // Setting the value the slider already has would be no change, so the test first makes sure that
  // Max is a new one.
  ASSERT_NE(form->tckLevel->Position(), form->tckLevel->Max());
  ASSERT_TRUE(vcl::ui::SetValue(form->tckLevel, form->tckLevel->Max()));
  form->barLevel->SetPosition(5);
  // The sink refers to the local vector and must not outlive it. Removing it here also sets up the
  // check at the end that nothing is sent.
  SetAccessibleEventSink(nullptr);
  // Looks for at least one matching event; neither the order nor the number of events is tested.
  auto has = [&](QAccessible::Event type, const vcl::TControl* control) {
    for (auto& [t, i] : events)
      if (t == type && i == AccessibleOf(control)) return true;
    return false;
  };
  EXPECT_TRUE(has(QAccessible::Focus, form->chkLed));
  EXPECT_TRUE(has(QAccessible::StateChanged, form->rbRed));
  EXPECT_TRUE(has(QAccessible::StateChanged, form->chkLed));
  EXPECT_TRUE(has(QAccessible::StateChanged, form->sbTwo));
  EXPECT_TRUE(has(QAccessible::ValueChanged, form->tckLevel));
  std::size_t count = events.size();
  ASSERT_TRUE(vcl::ui::Click(form->rbGreen));
  EXPECT_EQ(events.size(), count) << "without a client (and no sink) nothing is sent";
}

}  // namespace
}  // namespace nuvrel::qt::testing
