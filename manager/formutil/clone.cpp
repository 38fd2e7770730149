/*
 * Copies the named controls of one window control into another at an offset, going down into
 * panels and group boxes. A table pairs a type test with a copy function for each supported class;
 * that function carries over the class's own properties, and the common part adds bounds and tag.
 * Copies are first made without a parent and get the destination as parent in a second loop. No
 * copy function sets a name, so the hook has to do that where one is wanted.
 */
#include "manager/formutil/clone.h"

#include <vector>

#include "manager/components/Class_b.h"
#include "manager/components/audioctl32.h"
#include "vcl/application.h"
#include "vcl/bevel.h"
#include "vcl/button.h"
#include "vcl/checkbox.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/groupbox.h"
#include "vcl/label.h"
#include "vcl/panel.h"
#include "vcl/radiobutton.h"
#include "vcl/speedbutton.h"

namespace nuvrel::formutil {

using namespace vcl;
using components::TExtRadioButton;
using components::TExtSpeedButton;
using components::TLevelMeter;
using components::TSlider;

namespace {

// --- What each kind copies, in the order given -------------------------------

TControl* CopyLabel(TControl* from, TComponent* owner) {
  // The unchecked cast holds because CloneComponents calls a copy function only after the type
  // test in the same table row has matched; the other copy functions rely on this too.
  auto* src = static_cast<TLabel*>(from);
  auto* copy = new TLabel(owner);
  copy->SetCaption(src->Caption());
  copy->SetFont(*src->Font());
  copy->SetAlignment(src->Alignment());
  copy->SetAutoSize(src->AutoSize());
  copy->SetTransparent(src->Transparent());
  return copy;
}

TControl* CopyButton(TControl* from, TComponent* owner) {
  auto* src = static_cast<TButton*>(from);
  auto* copy = new TButton(owner);
  copy->SetCaption(src->Caption());
  copy->SetFont(*src->Font());
  copy->SetShowHint(src->ShowHint());
  copy->SetHint(src->Hint());
  copy->OnClick = src->OnClick;
  copy->OnEnter = src->OnEnter;
  copy->OnExit = src->OnExit;
  return copy;
}

// The speed buttons share their list up to Hint; the bilingual one then adds
// Flat and OnDown, the plain one Visible and Flat.
template <typename T>
void CopySpeedButtonCommon(T* src, T* copy) {
  copy->SetCaption(src->Caption());
  copy->SetFont(*src->Font());
  copy->SetAllowAllUp(src->AllowAllUp());
  copy->SetDown(src->Down());
  copy->SetGroupIndex(src->GroupIndex());
  copy->OnClick = src->OnClick;
  copy->OnDblClick = src->OnDblClick;
  copy->OnMouseDown = src->OnMouseDown;
  copy->OnMouseUp = src->OnMouseUp;
  copy->SetLayout(src->Layout());
  copy->SetMargin(src->Margin());
  copy->SetNumGlyphs(src->NumGlyphs());
  copy->SetSpacing(src->Spacing());
  copy->SetCursor(src->Cursor());
  copy->SetShowHint(src->ShowHint());
  copy->SetHint(src->Hint());
}

TControl* CopyExtSpeedButton(TControl* from, TComponent* owner) {
  auto* src = static_cast<TExtSpeedButton*>(from);
  auto* copy = new TExtSpeedButton(owner);
  CopySpeedButtonCommon(src, copy);
  copy->SetFlat(src->Flat());
  // OnDown is assigned after SetDown in the common part, so copying a pressed button cannot call
  // it.
  copy->OnDown = src->OnDown;
  return copy;
}

TControl* CopySpeedButton(TControl* from, TComponent* owner) {
  auto* src = static_cast<TSpeedButton*>(from);
  auto* copy = new TSpeedButton(owner);
  CopySpeedButtonCommon(src, copy);
  copy->SetVisible(src->Visible());
  copy->SetFlat(src->Flat());
  return copy;
}

// Check boxes and radio buttons copy the same list.
template <typename Copy, typename Source>
TControl* CopyCheckable(TControl* from, TComponent* owner) {
  auto* src = static_cast<Source*>(from);
  auto* copy = new Copy(owner);
  copy->SetCaption(src->Caption());
  copy->SetFont(*src->Font());
  // The state is set before the handlers: in the VCL a change of Checked can raise OnClick, and at
  // this point the copy has none to run.
  copy->SetChecked(src->Checked());
  copy->OnClick = src->OnClick;
  copy->OnEnter = src->OnEnter;
  copy->OnExit = src->OnExit;
  copy->OnMouseDown = src->OnMouseDown;
  copy->OnMouseUp = src->OnMouseUp;
  copy->SetShowHint(src->ShowHint());
  copy->SetHint(src->Hint());
  return copy;
}

TControl* CopySlider(TControl* from, TComponent* owner) {
  auto* src = static_cast<TSlider*>(from);
  auto* copy = new TSlider(owner);
  copy->SetBtnHeight(src->BtnHeight());
  copy->SetBtnWidth(src->BtnWidth());
  copy->SetMax(src->Max());
  copy->SetMin(src->Min());
  copy->SetMoveRestriction(src->MoveRestriction());
  copy->SetNumber(src->Number());
  copy->SetBtnHeight(src->BtnHeight());
  // The position is set while OnChange is still unassigned, so the source's handler is not called
  // for the copy.
  copy->SetPosition(src->Position());
  copy->OnChange = src->OnChange;
  return copy;
}

TControl* CopyLevelMeter(TControl* from, TComponent* owner) {
  auto* src = static_cast<TLevelMeter*>(from);
  auto* copy = new TLevelMeter(owner);
  copy->SetNumLumisOrange(src->NumLumisOrange());
  copy->SetNumLumisRed(src->NumLumisRed());
  copy->SetLumiColor(src->LumiColor());
  copy->SetLumiHeight(src->LumiHeight());
  copy->SetTimerEnable(src->TimerEnable());
  copy->SetTimerInterval(src->TimerInterval());
  copy->SetOn(src->On());
  // The current reading is copied along with the look, so the copy shows the source's level and
  // held maximum.
  copy->SetLevelMax(src->LevelMax());
  copy->SetLevelMaxHold(src->LevelMaxHold());
  copy->SetLevel(src->Level());
  return copy;
}

TControl* CopyPanel(TControl* from, TComponent* owner) {
  auto* src = static_cast<TPanel*>(from);
  auto* copy = new TPanel(owner);
  copy->SetCaption(src->Caption());
  copy->SetParentColor(src->ParentColor());
  copy->SetFont(*src->Font());
  // In the VCL alignment takes effect with the parent: a panel aligned to fill takes up the
  // destination's free area, whatever offset was given.
  copy->SetAlign(src->Align());
  copy->SetBevelInner(src->BevelInner());
  copy->SetBevelOuter(src->BevelOuter());
  copy->SetBevelWidth(src->BevelWidth());
  return copy;
}

TControl* CopyGroupBox(TControl* from, TComponent* owner) {
  auto* src = static_cast<TGroupBox*>(from);
  auto* copy = new TGroupBox(owner);
  copy->SetAlign(src->Align());
  copy->SetCaption(src->Caption());
  copy->SetFont(*src->Font());
  copy->SetCtl3D(src->Ctl3D());
  // In the VCL setting Ctl3D switches ParentCtl3D off, so ParentCtl3D must be copied second.
  copy->SetParentCtl3D(src->ParentCtl3D());
  return copy;
}

TControl* CopyBevel(TControl* from, TComponent* owner) {
  auto* src = static_cast<TBevel*>(from);
  auto* copy = new TBevel(owner);
  copy->SetAlign(src->Align());
  copy->SetShape(src->Shape());
  copy->SetStyle(src->Style());
  return copy;
}

// --- The kind table ----------------------------------------------------------

struct CloneKind {
  bool (*matches)(const TControl*);
  TControl* (*copy)(TControl* from, TComponent* owner);
  bool container;  // its named children are copied into the copy
};

// dynamic_cast also accepts derived classes, so a descendant without a row of its own is copied as
// the base class and loses what it adds. The row for a new class must therefore stand above that
// of its base class.
template <typename T>
bool Is(const TControl* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

// Tested in this order; the first row the child belongs to decides. The level
// meter comes before the panel it derives from.
const CloneKind kCloneKinds[] = {
    {Is<TLabel>, CopyLabel, false},
    {Is<TButton>, CopyButton, false},
    {Is<TExtSpeedButton>, CopyExtSpeedButton, false},
    {Is<TSpeedButton>, CopySpeedButton, false},
    {Is<TCheckBox>, CopyCheckable<TCheckBox, TCheckBox>, false},
    {Is<TExtRadioButton>, CopyCheckable<TExtRadioButton, TExtRadioButton>, false},
    {Is<TRadioButton>, CopyCheckable<TRadioButton, TRadioButton>, false},
    {Is<TSlider>, CopySlider, false},
    {Is<TLevelMeter>, CopyLevelMeter, false},
    {Is<TPanel>, CopyPanel, true},
    {Is<TGroupBox>, CopyGroupBox, true},
    {Is<TBevel>, CopyBevel, false},
};

const CloneKind* FindKind(const TControl* child) {
  for (const CloneKind& kind : kCloneKinds)
    if (kind.matches(child)) return &kind;
  return nullptr;
}

TComponent* CopyOwner(TWinControl* source) {
  // Nested containers lead to the same form, so the copies of all levels share one owner; a source
  // that is on no form passes on its own owner.
  if (TForm* form = source->ParentForm()) return form;
  return source->Owner();
}

}  // namespace

void CloneComponents(TWinControl* source, TWinControl* destination, int dx, int dy, const TCloneEvent& hook) {
  std::vector<TControl*> pending;
  TComponent* owner = CopyOwner(source);
  // Copies get no parent within this loop, so even when source and destination are the same
  // control, the indexes 0 to count - 1 still mean the originals. Messages are handled in between,
  // so no handler may remove a source control meanwhile.
  int count = source->ControlCount();
  for (int i = 0; i < count; ++i) {
    Application->ProcessMessages();
    TControl* child = source->Controls(i);
    // An unnamed child is left out together with everything inside it, and an unknown class raises
    // no error here.
    if (child->Name().empty()) continue;
    const CloneKind* kind = FindKind(child);
    if (!kind)
      throw EComponentError("CloneComponents: Komponentenklasse von " + child->Name() + " nicht implementiert.");
    TControl* copy = kind->copy(child, owner);
    copy->SetLeft(child->Left() + dx);
    copy->SetTop(child->Top() + dy);
    copy->SetWidth(child->Width());
    copy->SetHeight(child->Height());
    copy->SetTag(child->Tag());
    // The hook sees the copy with its bounds and tag set, but before it has a parent and before a
    // container's children are copied.
    if (hook) hook(copy);
    if (!copy) continue;
    pending.push_back(copy);
    if (kind->container) {
      // Positions inside a container are relative to it, so the offset is not applied again: with
      // dx 200 a panel moves from 10 to 210, while a label at 8 inside it stays at 8.
      if (auto* container = dynamic_cast<TWinControl*>(copy))
        CloneComponents(static_cast<TWinControl*>(child), container, 0, 0, hook);
    }
  }
  for (TControl* copy : pending) {
    // By now a container already holds its copied children, so it enters the destination complete;
    // `pending` keeps the source order, and the copies are added in that order.
    copy->SetParent(destination);
    Application->ProcessMessages();
  }
}

}  // namespace nuvrel::formutil
