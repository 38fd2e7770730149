/*
 * Lets Qt's accessibility read and operate the model's controls through objects of one class,
 * which ask the live control at each call and keep no copy of its state. A control with a widget
 * gets its object from the factory when Qt queries the widget; a windowless one gets it from
 * AccessibleOf, which registers it with Qt and keeps its id in a map. News runs the other way:
 * ControlAdapter reports a changed property, AccessibleChanged picks the matching Qt event, and
 * Send passes it on. The map is keyed by address, so an adapter that goes must call
 * AccessibleGone, or a later control at that address would find the old object.
 */
#include "qt/accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <unordered_map>
#include <vector>

#include "qt/adapter.h"
#include "qt/convert.h"
#include "qt/draw.h"
#include "vcl/accessible.h"
#include "vcl/vcl.h"
#include "vcl/interaction.h"

namespace nuvrel::qt {

namespace {

// The objects of windowless controls, by control (a widget's object is
// Qt's, kept with the widget).
std::unordered_map<const vcl::TControl*, QAccessible::Id>& WindowlessIds() {
  // An id may outlive its object here: AccessibleOf asks Qt for the id again and makes a new
  // object when Qt no longer knows it.
  static std::unordered_map<const vcl::TControl*, QAccessible::Id> ids;
  return ids;
}

std::function<void(QAccessibleEvent*)>& Sink() {
  static std::function<void(QAccessibleEvent*)> sink;
  return sink;
}

// The events are locals of AccessibleChanged, so a sink must read what it needs before it returns
// and may not keep the pointer.
void Send(QAccessibleEvent* event) {
  if (Sink())
    Sink()(event);
  else
    QAccessible::updateAccessibility(event);
}

// Parts are left out in three places that must agree: Children() skips them, AccessibleOf gives
// them no object, and AccessibleChanged sends nothing for them.
bool IsPart(const vcl::TControl* c) { return dynamic_cast<const vcl::TAccessiblePart*>(c) != nullptr; }
const vcl::TAccessibleRange* RangeOf(const vcl::TControl* c) { return dynamic_cast<const vcl::TAccessibleRange*>(c); }

// A windowed control answers for itself; for a graphic one the form keeps the focus, so without a
// form it has none.
bool HasFocus(const vcl::TControl* c) {
  if (auto* win = dynamic_cast<const vcl::TWinControl*>(c)) return win->Focused();
  vcl::TForm* form = c->ParentForm();
  return form && form->FocusedGraphic() == c;
}

// Decides both the focusable state and whether the focus action is offered, so the two cannot
// disagree.
bool IsTabStop(const vcl::TControl* c) {
  if (auto* win = dynamic_cast<const vcl::TWinControl*>(c)) return win->TabStop();
  if (auto* button = dynamic_cast<const vcl::TSpeedButton*>(c)) return button->TabStop();
  return false;
}

// The label whose FocusControl the control is (it names an edit or a list).
vcl::TLabel* LabelOf(const vcl::TControl* control) {
  vcl::TForm* form = control->ParentForm();
  if (!form) return nullptr;
  // Only the form's own components are searched, in their order: if two labels point at the same
  // control, the first one names it.
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* label = dynamic_cast<vcl::TLabel*>(form->Components(i)); label && label->FocusControl() == control)
      return label;
  return nullptr;
}

QString Shown(const std::string& caption) { return ShownText(DisplayText(caption)); }

// Holds a plain pointer to the control and does not own it. Qt may keep the object longer than the
// control lives, which is why the methods that Qt calls ask isValid() before they read the model.
class ControlAccessible : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
 public:
  explicit ControlAccessible(vcl::TControl* control) : control_(control) {}

  // The lookup must come first: it compares only the address, so for a control already freed the
  // test ends before Destroying() would read it.
  bool isValid() const override { return ControlAdapter::Of(control_) != nullptr && !control_->Destroying(); }

  // Null for a windowless control. The events below are therefore built from the interface, which
  // Qt can identify by its id, and not from a QObject.
  QObject* object() const override {
    ControlAdapter* adapter = ControlAdapter::Of(control_);
    return adapter ? adapter->Widget() : nullptr;
  }

  QWindow* window() const override {
    ControlAdapter* form = isValid() ? ControlAdapter::Of(control_->ParentForm()) : nullptr;
    return form && form->Widget() ? form->Widget()->window()->windowHandle() : nullptr;
  }

  // Tells a label's link from both ends: the label reports its FocusControl as Labelled, and that
  // control reports the label as Label. `match` is a set of bits, so one call may ask for both; a
  // partner without an accessible object is left out.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
    if (!isValid()) return out;
    if (auto* label = dynamic_cast<vcl::TLabel*>(control_); label && label->FocusControl() && (match & QAccessible::Labelled))
      if (QAccessibleInterface* target = AccessibleOf(label->FocusControl())) out.append({target, QAccessible::Labelled});
    if (vcl::TLabel* label = LabelOf(control_); label && (match & QAccessible::Label))
      if (QAccessibleInterface* named = AccessibleOf(label)) out.append({named, QAccessible::Label});
    return out;
  }

  // Only a form answers. A focused graphic control goes before ActiveControl.
  QAccessibleInterface* focusChild() const override {
    auto* form = dynamic_cast<vcl::TForm*>(control_);
    if (!form || !isValid()) return nullptr;
    vcl::TControl* focused = form->FocusedGraphic() ? form->FocusedGraphic() : form->ActiveControl();
    return focused ? AccessibleOf(focused) : nullptr;
  }

  // x and y are screen coordinates, like those of rect(). Only direct children are tested; a
  // deeper search goes on from the child returned.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (vcl::TControl* c : Children()) {
      QAccessibleInterface* child = AccessibleOf(c);
      if (child && child->rect().contains(x, y)) return child;
    }
    return nullptr;
  }

  QAccessibleInterface* parent() const override {
    if (!isValid()) return nullptr;
    // Forms, and controls without a parent, are the top of the model's tree and hang below the
    // application's own object.
    if (dynamic_cast<vcl::TForm*>(control_) || !control_->Parent())
      return QAccessible::queryAccessibleInterface(qApp);
    return AccessibleOf(control_->Parent());
  }

  // The list is built anew for each call, so an index holds only until the model's children or
  // their visibility change.
  QAccessibleInterface* child(int index) const override {
    std::vector<vcl::TControl*> children = Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return AccessibleOf(children[static_cast<std::size_t>(index)]);
  }

  int childCount() const override { return static_cast<int>(Children().size()); }

  // Comparing pointers works because AccessibleOf returns the same object for a control as long as
  // that object lives. Looking may create objects for windowless children that had none yet.
  int indexOfChild(const QAccessibleInterface* child) const override {
    std::vector<vcl::TControl*> children = Children();
    for (std::size_t i = 0; i < children.size(); ++i)
      if (AccessibleOf(children[i]) == child) return static_cast<int>(i);
    return -1;
  }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name:
        return Name();
      case QAccessible::Value:
        return Value();
      case QAccessible::Description:
        return ShortHint(control_);
      default:
        return {};
    }
  }

  // Names and texts cannot be written through this object; only a value can, by setCurrentValue.
  void setText(QAccessible::Text, const QString&) override {}

  // On the screen, as Qt places the form's widget.
  QRect rect() const override {
    if (!isValid()) return {};
    vcl::TForm* form = control_->ParentForm();
    ControlAdapter* form_adapter = form ? ControlAdapter::Of(form) : nullptr;
    // An empty rectangle contains no point, so childAt passes over such a control.
    if (!form_adapter || !form_adapter->Widget()) return {};
    QWidget* w = form_adapter->Widget();
    if (control_ == form) return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    // Going through the model's screen coordinates and back leaves the offset within the form; Qt
    // then adds where the widget really is. A control 30,40 into a form whose widget is at 500,300
    // lands at 530,340.
    vcl::TPoint p = form->ScreenToClient(control_->ClientToScreen({0, 0}));
    return QRect(w->mapToGlobal(QPoint(p.X, p.Y)), QSize(control_->Width(), control_->Height()));
  }

  // The first match wins, so a kind derived from another one in this list has to be tested before
  // it. Ranges come ahead of the plain kinds for the same reason.
  QAccessible::Role role() const override {
    vcl::TControl* c = control_;
    if (auto* form = dynamic_cast<vcl::TForm*>(c))
      return form->BorderStyle() == vcl::bsDialog ? QAccessible::Dialog : QAccessible::Window;
    if (const vcl::TAccessibleRange* range = RangeOf(c))
      // Qt names no level bar: a progress bar is the read-only range it has.
      return range->AccessibleLevel() ? QAccessible::ProgressBar : QAccessible::Slider;
    if (dynamic_cast<vcl::TCheckBox*>(c)) return QAccessible::CheckBox;
    if (dynamic_cast<vcl::TRadioButton*>(c)) return QAccessible::RadioButton;
    if (dynamic_cast<vcl::TButton*>(c) || dynamic_cast<vcl::TSpeedButton*>(c)) return QAccessible::Button;
    if (dynamic_cast<vcl::TLabel*>(c)) return QAccessible::StaticText;
    if (dynamic_cast<vcl::TEdit*>(c)) return QAccessible::EditableText;
    if (dynamic_cast<vcl::TComboBox*>(c)) return QAccessible::ComboBox;
    if (dynamic_cast<vcl::TTrackBar*>(c)) return QAccessible::Slider;
    if (dynamic_cast<vcl::TProgressBar*>(c)) return QAccessible::ProgressBar;
    if (dynamic_cast<vcl::TPageControl*>(c)) return QAccessible::PageTabList;
    if (dynamic_cast<vcl::TTabSheet*>(c)) return QAccessible::PageTab;
    if (dynamic_cast<vcl::TGroupBox*>(c)) return QAccessible::Grouping;
    if (dynamic_cast<vcl::TBevel*>(c)) return QAccessible::Separator;
    if (dynamic_cast<vcl::TShape*>(c) || dynamic_cast<vcl::TImage*>(c)) return QAccessible::Graphic;
    return QAccessible::Pane;  // panels, scroll boxes and other containers
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    vcl::TControl* c = control_;
    // Showing and enabled are asked for the whole tree: a control inside a disabled parent is
    // reported as disabled too.
    s.invisible = !c->Showing();
    s.disabled = !c->EnabledInTree();
    s.focusable = IsTabStop(c);
    s.focused = HasFocus(c);
    if (auto* form = dynamic_cast<vcl::TForm*>(c)) {
      s.active = form->Active();
      s.modal = form->Modal();
    }
    if (auto* box = dynamic_cast<vcl::TCheckBox*>(c)) {
      s.checkable = true;
      s.checked = box->State() == vcl::cbChecked;
      s.checkStateMixed = box->State() == vcl::cbGrayed;
    } else if (auto* radio = dynamic_cast<vcl::TRadioButton*>(c)) {
      s.checkable = true;
      s.checked = radio->Checked();
    } else if (auto* speed = dynamic_cast<vcl::TSpeedButton*>(c)) {
      // Group index 0 is a plain push button, any other a toggle; ActionNames makes the same
      // choice. With group index 3 and the button down, it is checkable, checked and pressed, even
      // when no mouse holds it.
      s.checkable = speed->GroupIndex() != 0;
      s.checked = speed->Down();
      s.pressed = speed->Pressed() || speed->Down();
    } else if (auto* button = dynamic_cast<vcl::TButton*>(c)) {
      s.defaultButton = button->Default();
    } else if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c)) {
      // Several tabs are listed as children, but only the active page of the sheet's page control
      // is selected; a sheet without a page control never is.
      s.selected = sheet->PageControl() && sheet->PageControl()->ActivePage() == sheet;
      s.selectable = true;
    } else if (dynamic_cast<vcl::TEdit*>(c)) {
      s.editable = true;
    }
    if (const vcl::TAccessibleRange* range = RangeOf(c); range && range->AccessibleLevel()) s.readOnly = true;
    return s;
  }

  // The casts matter: the caller gets a void pointer and treats it as the interface it asked for,
  // so it must be the address of that base and not of the whole object. Null says that the control
  // has no such interface.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface && !ActionNames().isEmpty())
      return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::ValueInterface && HasValue()) return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
  }

  // --- Actions -------------------------------------------------------------
  QStringList actionNames() const override { return ActionNames(); }

  void doAction(const QString& name) override {
    // Validity is tested first because ActionNames() reads the control. A name that is not offered
    // is ignored.
    if (!isValid() || !ActionNames().contains(name)) return;
    // Focus is handled apart from the other actions, so that asking for it never clicks the
    // control. A graphic control receives it through its form.
    if (name == setFocusAction()) {
      if (auto* win = dynamic_cast<vcl::TWinControl*>(control_))
        vcl::ui::Focus(win);
      else if (vcl::TForm* form = control_->ParentForm(); form && vcl::ui::CanInteract(control_))
        form->FocusGraphic(control_);
      return;
    }
    // Pressing a tab chooses its page by index. It returns even without a page control, so a sheet
    // is never clicked as if it were a button.
    if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(control_)) {
      if (vcl::TPageControl* pages = sheet->PageControl()) vcl::ui::ChooseTab(pages, sheet->PageIndex());
      return;
    }
    // Pressing and toggling are what a click of the mouse does.
    vcl::ui::Click(control_);
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // --- Value ---------------------------------------------------------------
  QVariant currentValue() const override {
    // The range interface is asked before TRangeControl here and in both bounds below. Keep the
    // three in step, or a value could be paired with limits from another source.
    if (const vcl::TAccessibleRange* range = RangeOf(control_)) return range->AccessibleValue();
    if (auto* bar = dynamic_cast<vcl::TRangeControl*>(control_)) return bar->Position();
    return {};
  }
  void setCurrentValue(const QVariant& value) override {
    // toInt() yields 0 for a value that cannot be converted to a number.
    if (isValid()) vcl::ui::SetValue(control_, value.toInt());
  }
  QVariant maximumValue() const override {
    if (const vcl::TAccessibleRange* range = RangeOf(control_)) return range->AccessibleMax();
    if (auto* bar = dynamic_cast<vcl::TRangeControl*>(control_)) return bar->Max();
    return {};
  }
  QVariant minimumValue() const override {
    if (const vcl::TAccessibleRange* range = RangeOf(control_)) return range->AccessibleMin();
    if (auto* bar = dynamic_cast<vcl::TRangeControl*>(control_)) return bar->Min();
    return {};
  }
  QVariant minimumStepSize() const override { return 1; }

  vcl::TControl* Control() const { return control_; }

 private:
  // The children a screen reader sees: the visible ones that are no part of
  // another control, in the model's order; a range shows none of its own.
  std::vector<vcl::TControl*> Children() const {
    std::vector<vcl::TControl*> out;
    auto* win = dynamic_cast<vcl::TWinControl*>(control_);
    // A range ends here even if it has controls inside, and so does a control that is no
    // container.
    if (!isValid() || !win || RangeOf(control_)) return out;
    for (int i = 0; i < win->ControlCount(); ++i) {
      vcl::TControl* c = win->Controls(i);
      // These are the cases in which AccessibleOf returns null, so leaving them out keeps
      // childCount() and child() free of gaps.
      if (IsPart(c) || !ControlAdapter::Of(c)) continue;
      // Every page's tab shows; a page's content only while it is chosen.
      if (!c->Visible() && !dynamic_cast<vcl::TTabSheet*>(c)) continue;
      out.push_back(c);
    }
    return out;
  }

  QString Name() const {
    // A name set on the control wins over everything else and is passed on as it is, without the
    // caption's treatment by Shown().
    if (!control_->AccessibleName().empty()) return ToQString(control_->AccessibleName());
    if (dynamic_cast<vcl::TEdit*>(control_) || dynamic_cast<vcl::TComboBox*>(control_)) {
      // Its text is its value; its label names it.
      vcl::TLabel* label = LabelOf(control_);
      // Without a label the name stays empty, rather than repeating the text that Value() already
      // gives.
      return label ? Shown(label->Caption()) : QString();
    }
    if (auto* label = dynamic_cast<vcl::TLabel*>(control_)) return Shown(label->Caption());
    return Shown(control_->Caption());
  }

  QString Value() const {
    if (auto* combo = dynamic_cast<vcl::TComboBox*>(control_)) return ToQString(combo->Text());
    if (dynamic_cast<vcl::TEdit*>(control_)) return ToQString(control_->Text());
    // Ranges give their number as text: a position of 40 reads "40".
    if (HasValue()) return currentValue().toString();
    return {};
  }

  // Tests the same two kinds that currentValue() reads, so whatever passes here has a value and
  // bounds to give.
  bool HasValue() const { return RangeOf(control_) || dynamic_cast<vcl::TRangeControl*>(control_); }

  // Lists at most one main action, then focus: a check box that is a tab stop has toggle and set
  // focus, a speed button with group index 0 that is none has only press. An empty list makes
  // interface_cast deny the action interface.
  QStringList ActionNames() const {
    vcl::TControl* c = control_;
    QStringList names;
    if (dynamic_cast<vcl::TCheckBox*>(c) || dynamic_cast<vcl::TRadioButton*>(c))
      names << toggleAction();
    else if (auto* speed = dynamic_cast<vcl::TSpeedButton*>(c))
      names << (speed->GroupIndex() != 0 ? toggleAction() : pressAction());
    else if (dynamic_cast<vcl::TButton*>(c) || dynamic_cast<vcl::TTabSheet*>(c))
      names << pressAction();
    if (IsTabStop(c)) names << setFocusAction();
    return names;
  }

  vcl::TControl* control_;
};

QAccessibleInterface* Factory(const QString& /*class_name*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  ControlAdapter* adapter = widget ? ControlAdapter::OfWidget(widget) : nullptr;
  // OfWidget climbs to the parents, so a scroll bar inside a control finds that control's adapter.
  // Only the control's own widget may get this object; otherwise the control would appear again
  // for each inner widget. Null leaves the object to Qt's other factories.
  if (!adapter || adapter->Widget() != widget) return nullptr;
  return new ControlAccessible(adapter->Control());
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

// Widget or not, a control has one object at a time: Qt keeps a widget's, the id map leads to a
// windowless one's. Qt deletes either kind, so callers must not.
QAccessibleInterface* AccessibleOf(const vcl::TControl* control) {
  ControlAdapter* adapter = control ? ControlAdapter::Of(control) : nullptr;
  if (!adapter || IsPart(control)) return nullptr;
  auto& ids = WindowlessIds();
  auto it = ids.find(control);
  if (QWidget* widget = adapter->Widget()) {
    // A windowless panel that got a widget: the widget's object takes over.
    if (it != ids.end()) {
      // Pointers to the old object end here. The id is read before the entry is erased, since
      // erasing ends the iterator.
      QAccessible::deleteAccessibleInterface(it->second);
      ids.erase(it);
    }
    return QAccessible::queryAccessibleInterface(widget);
  }
  if (it != ids.end())
    if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second)) return iface;
  // The object needs the control writable, because doAction and setCurrentValue change it later.
  auto* iface = new ControlAccessible(const_cast<vcl::TControl*>(control));
  // Registering hands the object to Qt, and the assignment also replaces an id that Qt no longer
  // knew.
  ids[control] = QAccessible::registerAccessibleInterface(iface);
  return iface;
}

void AccessibleChanged(vcl::TControl* control, vcl::Property what) {
  // Without an assistive client nothing is asked and nothing is sent.
  if ((!QAccessible::isActive() && !Sink()) || IsPart(control)) return;
  // These bits say which states changed, not what they are now: a box being unchecked also sets
  // `checked` here. The listener reads the new value from state().
  QAccessible::State changed;
  switch (what) {
    case vcl::Property::Checked:
    case vcl::Property::Down:
      // Both are marked because state() derives a speed button's checked and pressed from Down.
      changed.checked = true;
      changed.pressed = true;
      break;
    case vcl::Property::Focus:
      changed.focused = true;
      break;
    case vcl::Property::Enabled:
      changed.disabled = true;
      break;
    case vcl::Property::Visible:
      changed.invisible = true;
      break;
    case vcl::Property::Caption:
    case vcl::Property::Position:
    // These three need no state bits; each has an event of its own below.
    case vcl::Property::ActivePage:
      break;
    default:
      // Leaves before AccessibleOf, so a change of, say, bounds or font does not create an object
      // that nobody asked for.
      return;
  }
  QAccessibleInterface* iface = AccessibleOf(control);
  if (!iface) return;
  if (what == vcl::Property::Caption) {
    QAccessibleEvent event(iface, QAccessible::NameChanged);
    Send(&event);
    return;
  }
  if (what == vcl::Property::Position) {
    // A track bar's or progress bar's value; a meter's level is read when asked.
    if (!dynamic_cast<vcl::TRangeControl*>(control)) return;
    QAccessibleValueChangeEvent event(iface, static_cast<vcl::TRangeControl*>(control)->Position());
    Send(&event);
    return;
  }
  if (what == vcl::Property::ActivePage) {
    // Sent for the page control, not for a sheet: the choice among its children changed, and each
    // sheet's state() tells whether it is the one.
    QAccessibleEvent event(iface, QAccessible::SelectionWithin);
    Send(&event);
    return;
  }
  QAccessibleStateChangeEvent state(iface, changed);
  Send(&state);
  // Focus is reported for the control that lost it as well as for the one that got it. Both send
  // the state change, but only the new holder sends the Focus event.
  if (what == vcl::Property::Focus && HasFocus(control)) {
    QAccessibleEvent focus(iface, QAccessible::Focus);
    Send(&focus);
  }
}

void SetAccessibleEventSink(std::function<void(QAccessibleEvent*)> sink) { Sink() = std::move(sink); }

// The adapter's destructor calls this. The control serves only as a key and is not read.
void AccessibleGone(const vcl::TControl* control) {
  auto& ids = WindowlessIds();
  auto it = ids.find(control);
  // Controls with a widget have no entry, as Qt drops their object together with the widget.
  if (it == ids.end()) return;
  QAccessible::Id id = it->second;
  // The entry goes before the object does, so the map never leads to an object that is being
  // deleted.
  ids.erase(it);
  QAccessible::deleteAccessibleInterface(id);
}

}  // namespace nuvrel::qt
