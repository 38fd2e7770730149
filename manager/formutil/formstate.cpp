#include "manager/formutil/formstate.h"

#include "manager/components/slider.h"
#include "vcl/application.h"
#include "vcl/checkbox.h"
#include "vcl/combobox.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/inifile.h"
#include "vcl/panel.h"
#include "vcl/speedbutton.h"

namespace nuvrel::formutil {

using namespace vcl;
using components::TSlider;

namespace {

// How one kind of component is kept: both directions side by side, so that
// what is written is what is read.
struct StateKind {
  bool (*matches)(TComponent*);
  void (*save)(TComponent*, TIniFile&, const std::string& section);
  void (*restore)(TComponent*, TIniFile&, const std::string& section);
};

template <typename T>
bool Is(TComponent* c) {
  return dynamic_cast<T*>(c) != nullptr;
}

template <typename T>
T* As(TComponent* c) {
  return static_cast<T*>(c);
}

// Tested in this order; a derived kind counts as its base.
const StateKind kStateKinds[] = {
    {Is<TCheckBox>,
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       ini.WriteBool(s, c->Name(), As<TCheckBox>(c)->Checked());
     },
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       auto* box = As<TCheckBox>(c);
       box->SetChecked(ini.ReadBool(s, c->Name(), box->Checked()));
     }},
    {Is<TPanel>,
     [](TComponent* c, TIniFile& ini, const std::string& s) { ini.WriteBool(s, c->Name(), As<TPanel>(c)->Visible()); },
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       auto* panel = As<TPanel>(c);
       panel->SetVisible(ini.ReadBool(s, c->Name(), panel->Visible()));
     }},
    {Is<TEdit>,
     [](TComponent* c, TIniFile& ini, const std::string& s) { ini.WriteString(s, c->Name(), As<TEdit>(c)->Text()); },
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       auto* edit = As<TEdit>(c);
       edit->SetText(ini.ReadString(s, c->Name(), edit->Text()));
     }},
    {Is<TPageControl>,
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       ini.WriteInteger(s, c->Name(), ActivePageIndex(As<TPageControl>(c)));
     },
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       auto* pages = As<TPageControl>(c);
       // An index that names no page keeps the current page.
       if (TTabSheet* page = PageByIndex(pages, ini.ReadInteger(s, c->Name(), 0))) pages->SetActivePage(page);
     }},
    {Is<TSpeedButton>,
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       ini.WriteBool(s, c->Name(), As<TSpeedButton>(c)->Down());
     },
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       auto* button = As<TSpeedButton>(c);
       button->SetDown(ini.ReadBool(s, c->Name(), button->Down()));
       if (button->OnClick) button->OnClick(button);
     }},
    {Is<TSlider>,
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       ini.WriteInteger(s, c->Name(), As<TSlider>(c)->Position());
     },
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       auto* slider = As<TSlider>(c);
       slider->SetPosition(ini.ReadInteger(s, c->Name(), slider->Position()));
     }},
    {Is<TComboBox>,
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       ini.WriteInteger(s, c->Name(), As<TComboBox>(c)->ItemIndex());
     },
     [](TComponent* c, TIniFile& ini, const std::string& s) {
       auto* combo = As<TComboBox>(c);
       combo->SetItemIndex(ini.ReadInteger(s, c->Name(), combo->ItemIndex()));
     }},
};

const StateKind* FindKind(TComponent* component) {
  for (const StateKind& kind : kStateKinds)
    if (kind.matches(component)) return &kind;
  return nullptr;
}

bool TakesPart(const TComponent* component, std::int32_t tag_mask) {
  if (component->Name().empty()) return false;
  return tag_mask == 0 || (component->Tag() & tag_mask) == tag_mask;
}

}  // namespace

TTabSheet* PageByIndex(TPageControl* pages, int index) {
  if (index < 0 || index >= pages->PageCount()) return nullptr;
  return pages->Pages(index);
}

int ActivePageIndex(TPageControl* pages) {
  for (int i = 0; i < pages->PageCount(); ++i)
    if (pages->Pages(i) == pages->ActivePage()) return i;
  Abort();
}

void SaveFormState(TForm* form, const std::string& file_name, const std::string& section_suffix, std::int32_t tag_mask,
                   bool with_placement) {
  TIniFile ini(file_name);
  std::string section = form->Caption() + section_suffix;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* component = form->Components(i);
    if (!TakesPart(component, tag_mask)) continue;
    if (const StateKind* kind = FindKind(component)) kind->save(component, ini, section);
  }
  if (!with_placement) return;
  ini.WriteInteger(section, "Top", form->Top());
  ini.WriteInteger(section, "Left", form->Left());
  ini.WriteInteger(section, "Width", form->Width());
  ini.WriteInteger(section, "Height", form->Height());
  ini.WriteInteger(section, "Hints", form->ShowHint() ? 1 : 0);
}

void RestoreFormState(TForm* form, const std::string& file_name, const std::string& section_suffix,
                      std::int32_t tag_mask, bool with_placement) {
  TIniFile ini(file_name);
  std::string section = form->Caption() + section_suffix;
  // The count is read again each time: handlers run between components.
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* component = form->Components(i);
    if (TakesPart(component, tag_mask))
      if (const StateKind* kind = FindKind(component)) kind->restore(component, ini, section);
    Application->ProcessMessages();
  }
  if (!with_placement) return;
  form->SetTop(ini.ReadInteger(section, "Top", form->Top()));
  form->SetLeft(ini.ReadInteger(section, "Left", form->Left()));
  form->SetWidth(ini.ReadInteger(section, "Width", form->Width()));
  form->SetHeight(ini.ReadInteger(section, "Height", form->Height()));
  form->SetShowHint(ini.ReadInteger(section, "Hints", form->ShowHint() ? 1 : 0) != 0);
}

}  // namespace nuvrel::formutil
