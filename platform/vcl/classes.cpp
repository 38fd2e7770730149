// The library's own classes, enumerations and colours for the form data reader.
#include <cstdint>
#include <string>

#include "user/icons.h"
#include "vcl/vcl.h"

namespace nuvrel::vcl::formdata_detail {
namespace {

// A control's place or size: the 16-bit range the platform's window
// coordinates have. A larger value is refused rather than laid out (a bar
// graph of 285,000 pixels would make 57,000 segments).
PropertyWriter Coordinate(void (TControl::*setter)(int)) {
  // The setter is captured by value because the returned writer is used long after this function
  // has ended. The cast to TControl is unchecked, so use this writer only in the entries of
  // TControl or of a class derived from it.
  return [setter](TPersistent& target, const FormValue& value, FormReader& reader) {
    // The value stays 64 bits wide until the range check is done. Narrowed first, 4294967306 would
    // become 10 and pass as a valid coordinate. With the check in front, 32767 is accepted and
    // 32768 is reported.
    std::int64_t v = Integer(value, reader);
    if (v < -32768 || v > 32767)
      reader.Error("Ungültiger Eigenschaftswert " + std::to_string(v) + " (erlaubt: -32768 bis 32767)");
    (static_cast<TControl&>(target).*setter)(static_cast<int>(v));
  };
}

// Getters that have a const twin need their overload named.
template <typename C, typename S>
using Getter = S* (C::*)();
// Naming both the class and the result type selects the overload that returns a pointer to a
// changeable object. A bare &TControl::Font would be ambiguous where a const twin exists, and the
// reader needs the changeable one to write into the sub-object.
template <typename C, typename S>
constexpr Getter<C, S> Get(Getter<C, S> getter) {
  return getter;
}

// Ties the identifiers of the form text to the enumerators, one list per C++ type. The values are
// the enumerators themselves, so reordering an enumeration needs no change here, while a new
// enumerator needs its own entry. The spelling on the left is what stored forms contain, so
// changing it breaks forms that use the old name.
void RegisterEnums() {
  RegisterEnum<TAlign>({{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom}, {"alLeft", alLeft},
                        {"alRight", alRight}, {"alClient", alClient}});
  RegisterEnum<TAlignment>({{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}});
  RegisterEnum<TTextLayout>({{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}});
  RegisterEnum<TBevelCut>({{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}});
  // Four enumerations in this function share the prefix bs: bevel shape, bevel style, form border
  // and brush style. Their names do not overlap, and the template argument keeps the lists apart,
  // so bsSolid belongs to the brush list and bsSingle to the form border list.
  RegisterEnum<TBevelShape>({{"bsBox", bsBox}, {"bsFrame", bsFrame}, {"bsTopLine", bsTopLine},
                             {"bsBottomLine", bsBottomLine}, {"bsLeftLine", bsLeftLine}, {"bsRightLine", bsRightLine},
                             {"bsSpacer", bsSpacer}});
  RegisterEnum<TBevelStyle>({{"bsLowered", bsLowered}, {"bsRaised", bsRaised}});
  RegisterEnum<TFormBorderStyle>({{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable},
                                  {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow},
                                  {"bsSizeToolWin", bsSizeToolWin}});
  // These are the single icons of the form's BorderIcons property, and they are registered by
  // element as the font styles below are.
  RegisterEnum<TBorderIcon>(
      {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}, {"biHelp", biHelp}});
  RegisterEnum<TFormStyle>(
      {{"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm}, {"fsStayOnTop", fsStayOnTop}});
  RegisterEnum<TPosition>({{"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poDefaultPosOnly", poDefaultPosOnly},
                           {"poDefaultSizeOnly", poDefaultSizeOnly}, {"poScreenCenter", poScreenCenter},
                           {"poDesktopCenter", poDesktopCenter}, {"poMainFormCenter", poMainFormCenter},
                           {"poOwnerFormCenter", poOwnerFormCenter}});
  RegisterEnum<TWindowState>({{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}});
  RegisterEnum<TFontStyle>(
      {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}});
  RegisterEnum<TFontPitch>({{"fpDefault", fpDefault}, {"fpVariable", fpVariable}, {"fpFixed", fpFixed}});
  RegisterEnum<TPenStyle>({{"psSolid", psSolid}, {"psDash", psDash}, {"psDot", psDot}, {"psDashDot", psDashDot},
                           {"psDashDotDot", psDashDotDot}, {"psClear", psClear}, {"psInsideFrame", psInsideFrame}});
  RegisterEnum<TBrushStyle>({{"bsSolid", bsSolid}, {"bsClear", bsClear}, {"bsHorizontal", bsHorizontal},
                             {"bsVertical", bsVertical}, {"bsFDiagonal", bsFDiagonal}, {"bsBDiagonal", bsBDiagonal},
                             {"bsCross", bsCross}, {"bsDiagCross", bsDiagCross}});
  RegisterEnum<TShapeType>({{"stRectangle", stRectangle}, {"stSquare", stSquare}, {"stRoundRect", stRoundRect},
                            {"stRoundSquare", stRoundSquare}, {"stEllipse", stEllipse}, {"stCircle", stCircle}});
  RegisterEnum<TButtonLayout>({{"blGlyphLeft", blGlyphLeft}, {"blGlyphRight", blGlyphRight},
                               {"blGlyphTop", blGlyphTop}, {"blGlyphBottom", blGlyphBottom}});
  RegisterEnum<TCheckBoxState>({{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}});
  RegisterEnum<TComboBoxStyle>({{"csDropDown", csDropDown}, {"csSimple", csSimple}, {"csDropDownList", csDropDownList},
                                {"csOwnerDrawFixed", csOwnerDrawFixed}, {"csOwnerDrawVariable", csOwnerDrawVariable}});
  RegisterEnum<TTrackBarOrientation>({{"trHorizontal", trHorizontal}, {"trVertical", trVertical}});
  RegisterEnum<TTickMark>({{"tmBottomRight", tmBottomRight}, {"tmTopLeft", tmTopLeft}, {"tmBoth", tmBoth}});
  RegisterEnum<TTickStyle>({{"tsNone", tsNone}, {"tsAuto", tsAuto}, {"tsManual", tsManual}});
  RegisterEnum<TProgressBarOrientation>({{"pbHorizontal", pbHorizontal}, {"pbVertical", pbVertical}});
  // Colours go through the same kind of table as the enumerations. The names cover both fixed
  // colours such as clRed and system colours such as clBtnFace.
  RegisterEnum<TColor>({
      {"clBlack", clBlack},
      {"clMaroon", clMaroon},
      {"clGreen", clGreen},
      {"clOlive", clOlive},
      {"clNavy", clNavy},
      {"clPurple", clPurple},
      {"clTeal", clTeal},
      {"clGray", clGray},
      {"clSilver", clSilver},
      {"clRed", clRed},
      {"clLime", clLime},
      {"clYellow", clYellow},
      {"clBlue", clBlue},
      {"clFuchsia", clFuchsia},
      {"clAqua", clAqua},
      {"clWhite", clWhite},
      {"clNone", clNone},
      {"clDefault", clDefault},
      {"clScrollBar", clScrollBar},
      {"clBackground", clBackground},
      {"clActiveCaption", clActiveCaption},
      {"clInactiveCaption", clInactiveCaption},
      {"clMenu", clMenu},
      {"clWindow", clWindow},
      {"clWindowFrame", clWindowFrame},
      {"clMenuText", clMenuText},
      {"clWindowText", clWindowText},
      {"clCaptionText", clCaptionText},
      {"clActiveBorder", clActiveBorder},
      {"clInactiveBorder", clInactiveBorder},
      {"clAppWorkSpace", clAppWorkSpace},
      {"clHighlight", clHighlight},
      {"clHighlightText", clHighlightText},
      {"clBtnFace", clBtnFace},
      {"clBtnShadow", clBtnShadow},
      {"clGrayText", clGrayText},
      {"clBtnText", clBtnText},
      {"clInactiveCaptionText", clInactiveCaptionText},
      {"clBtnHighlight", clBtnHighlight},
      {"cl3DDkShadow", cl3DDkShadow},
      {"cl3DLight", cl3DLight},
      {"clInfoText", clInfoText},
      {"clInfoBk", clInfoBk},
  });
}

// Identifier or number, for integer properties that have names (Cursor, ModalResult, Charset).
PropertyWriter NamedInteger(std::vector<std::pair<std::string, int>> names, std::function<void(TPersistent&, int)> set) {
  // Both arguments are moved into the writer, which then owns the name list and the setter. The
  // callers pass temporaries, so a reference to either would dangle after registration.
  return [names = std::move(names), set = std::move(set)](TPersistent& target, const FormValue& value,
                                                         FormReader& reader) {
    // A number goes to the setter without being looked up among the names. For Charset,
    // DEFAULT_CHARSET and a plain 1 both set 1, and a plain 200 sets 200 although no name stands
    // for it.
    if (value.kind == FormValue::Kind::Integer) return set(target, static_cast<int>(value.integer));
    // Names are compared without regard to case, so crhandpoint finds crHandPoint. An identifier
    // that matches no name falls out of the loop and reaches the error below, as does a value of
    // any other kind, such as a string.
    if (value.kind == FormValue::Kind::Identifier)
      for (const auto& [name, v] : names)
        if (EqualNoCase(name, value.text)) return set(target, v);
    reader.Error("Ungültiger Eigenschaftswert " + value.Describe());
  };
}

}  // namespace

// Fills the tables that the form data reader uses to turn class, property and event names into
// calls on objects. A class lists what it adds, and the second template argument names its base,
// which holds the rest. Every base registered with RegisterClass stands above its derived classes;
// keep that order when adding one.
void RegisterStandardClasses() {
  RegisterEnums();

  // The classes registered this way are no components. They are parts such as the font of a
  // control, reached through an Object entry of the class that owns them, as in Font.Name.
  RegisterPersistentClass<TFont>("TFont")
      .Property("Name", &TFont::SetName)
      .Property("Height", &TFont::SetHeight)
      .Property("Size", &TFont::SetSize)
      .Property("Style", &TFont::SetStyle)
      .Property("Color", &TFont::SetColor)
      .Property("Pitch", &TFont::SetPitch)
      .Custom("Charset", NamedInteger({{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2},
                                       {"OEM_CHARSET", 255}},
                                      [](TPersistent& t, int v) { static_cast<TFont&>(t).SetCharset(v); }));
  // Pen and brush are parts of TShape, whose entry below hands out both as objects, so a form can
  // write Pen.Width or Brush.Color.
  RegisterPersistentClass<TPen>("TPen")
      .Property("Color", &TPen::SetColor)
      .Property("Width", &TPen::SetWidth)
      .Property("Style", &TPen::SetStyle);
  RegisterPersistentClass<TBrush>("TBrush").Property("Color", &TBrush::SetColor).Property("Style", &TBrush::SetStyle);
  // Strings takes the whole list through SetItems. The combo box's Items object leads here, which
  // is how Items.Strings in a form finds its setter.
  RegisterPersistentClass<TStrings>("TStrings").Property("Strings", &TStrings::SetItems);
  // A picture is given by the name of a resource, so the form text holds no image data.
  RegisterPersistentClass<TPicture>("TPicture").Property("ResourceName", &TPicture::LoadFromResourceName);
  // Written out by hand because the name must first be turned into an icon handle, and that lookup
  // can fail.
  RegisterPersistentClass<TIcon>("TIcon").Custom(
      "ResourceName", [](TPersistent& target, const FormValue& value, FormReader& reader) {
        std::string name = String(value, reader);
        HICON icon = LoadIconA(nullptr, name.c_str());
        // A name without an icon is reported with the name in the message, so the faulty line of a
        // form can be found.
        if (!icon) reader.Error("Symbol " + name + " wurde nicht gefunden");
        static_cast<TIcon&>(target).SetHandle(icon, true);
      });
  // One registration serves the horizontal and the vertical bar of a scrolling control, which
  // offers them as HorzScrollBar and VertScrollBar. A form therefore writes VertScrollBar.Range,
  // for example.
  RegisterPersistentClass<TControlScrollBar>("TControlScrollBar")
      .Property("Increment", &TControlScrollBar::SetIncrement)
      .Property("Position", &TControlScrollBar::SetPosition)
      .Property("Range", &TControlScrollBar::SetRange)
      .Property("Visible", &TControlScrollBar::SetVisible)
      .Property("Tracking", &TControlScrollBar::SetTracking)
      .Property("Smooth", &TControlScrollBar::SetSmooth)
      .Property("Margin", &TControlScrollBar::SetMargin);

  // TComponent is the root of the classes below. Tag is registered here once, for visual controls
  // as well as for timers and menus.
  RegisterClass<TComponent, TPersistent>("TComponent").Property("Tag", &TComponent::SetTag);

  // Holds what controls have in common, so a derived class repeats none of it. The six place and
  // size entries use Coordinate for its range check, and the client sizes need it as much as the
  // outer ones. Cursor takes a name or a number. DragCursor and DragMode are named without a
  // setter, so their values change nothing in the control.
  RegisterClass<TControl, TComponent>("TControl")
      .Custom("Left", Coordinate(&TControl::SetLeft))
      .Custom("Top", Coordinate(&TControl::SetTop))
      .Custom("Width", Coordinate(&TControl::SetWidth))
      .Custom("Height", Coordinate(&TControl::SetHeight))
      .Custom("ClientWidth", Coordinate(&TControl::SetClientWidth))
      .Custom("ClientHeight", Coordinate(&TControl::SetClientHeight))
      .Property("Align", &TControl::SetAlign)
      .Property("Visible", &TControl::SetVisible)
      .Property("Enabled", &TControl::SetEnabled)
      .Property("Caption", &TControl::SetCaption)
      .Object("Font", Get<TControl, TFont>(&TControl::Font))
      .Property("ParentFont", &TControl::SetParentFont)
      .Property("Color", &TControl::SetColor)
      .Property("ParentColor", &TControl::SetParentColor)
      .Property("Hint", &TControl::SetHint)
      .Property("ShowHint", &TControl::SetShowHint)
      .Property("ParentShowHint", &TControl::SetParentShowHint)
      .Custom("Cursor", NamedInteger({{"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow},
                                      {"crCross", crCross}, {"crIBeam", crIBeam}, {"crSizeNS", crSizeNS},
                                      {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow}, {"crHourGlass", crHourGlass},
                                      {"crNo", crNo}, {"crHandPoint", crHandPoint}},
                                     [](TPersistent& t, int v) { static_cast<TControl&>(t).SetCursor(v); }))
      .Property("PopupMenu", &TControl::SetPopupMenu)
      .Property("AutoSize", &TControl::SetAutoSize)
      .Property("HelpContext", &TControl::SetHelpContext)
      .Property("IsControl", &TControl::SetIsControl)
      .Ignored("DragCursor")
      .Ignored("DragMode")
      .Event("OnClick", &TControl::OnClick)
      .Event("OnDblClick", &TControl::OnDblClick)
      .Event("OnMouseDown", &TControl::OnMouseDown)
      .Event("OnMouseMove", &TControl::OnMouseMove)
      .Event("OnMouseUp", &TControl::OnMouseUp)
      .Event("OnResize", &TControl::OnResize);
  // Has no properties of its own, but the entry is needed as a link: label, bevel, shape, image
  // and speed button name it as their base.
  RegisterClass<TGraphicControl, TControl>("TGraphicControl");
  // Adds what a control with a window has: its place in the tab order, its border and the focus
  // and key events. OnKeyDown and OnKeyPress are therefore registered here and not at TControl.
  RegisterClass<TWinControl, TControl>("TWinControl")
      .Property("TabOrder", &TWinControl::SetTabOrder)
      .Property("TabStop", &TWinControl::SetTabStop)
      .Property("Ctl3D", &TWinControl::SetCtl3D)
      .Property("ParentCtl3D", &TWinControl::SetParentCtl3D)
      .Property("BorderWidth", &TWinControl::SetBorderWidth)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyPress", &TWinControl::OnKeyPress);
  RegisterClass<TCustomControl, TWinControl>("TCustomControl");
  // The panel's properties are registered at this base, and TPanel below adds none. A further
  // panel class can derive from here and get the same set.
  RegisterClass<TCustomPanel, TCustomControl>("TCustomPanel")
      .Property("BevelInner", &TCustomPanel::SetBevelInner)
      .Property("BevelOuter", &TCustomPanel::SetBevelOuter)
      .Property("BevelWidth", &TCustomPanel::SetBevelWidth)
      .Property("BorderStyle", &TCustomPanel::SetBorderStyle)
      .Property("Alignment", &TCustomPanel::SetAlignment)
      .Property("FullRepaint", &TCustomPanel::SetFullRepaint)
      .Property("Locked", &TCustomPanel::SetLocked);
  RegisterClass<TPanel, TCustomPanel>("TPanel");
  // FocusControl refers to another control of the form, while the other entries are plain values
  // of the label.
  RegisterClass<TLabel, TGraphicControl>("TLabel")
      .Property("Alignment", &TLabel::SetAlignment)
      .Property("Layout", &TLabel::SetLayout)
      .Property("Transparent", &TLabel::SetTransparent)
      .Property("WordWrap", &TLabel::SetWordWrap)
      .Property("ShowAccelChar", &TLabel::SetShowAccelChar)
      .Property("FocusControl", &TLabel::SetFocusControl);
  // Both setters return early when the value equals the current one, so a form that spells out the
  // defaults bsBox and bsLowered causes no change report.
  RegisterClass<TBevel, TGraphicControl>("TBevel").Property("Shape", &TBevel::SetShape).Property("Style", &TBevel::SetStyle);
  RegisterClass<TShape, TGraphicControl>("TShape")
      .Property("Shape", &TShape::SetShape)
      .Object("Pen", Get<TShape, TPen>(&TShape::Pen))
      .Object("Brush", Get<TShape, TBrush>(&TShape::Brush));
  // The image itself comes through the Picture object, as in Picture.ResourceName. The remaining
  // entries say only how it is drawn.
  RegisterClass<TImage, TGraphicControl>("TImage")
      .Object("Picture", Get<TImage, TPicture>(&TImage::Picture))
      .Property("Stretch", &TImage::SetStretch)
      .Property("Center", &TImage::SetCenter)
      .Property("Transparent", &TImage::SetTransparent);
  // Although it is a button, it derives from TGraphicControl and not from TButtonControl.
  // TabOrder, TabStop and the key events are thus no properties of it. Glyph is an object of type
  // TPicture and is filled by resource name like the picture of an image.
  RegisterClass<TSpeedButton, TGraphicControl>("TSpeedButton")
      .Property("GroupIndex", &TSpeedButton::SetGroupIndex)
      .Property("AllowAllUp", &TSpeedButton::SetAllowAllUp)
      .Property("Down", &TSpeedButton::SetDown)
      .Property("Flat", &TSpeedButton::SetFlat)
      .Property("Layout", &TSpeedButton::SetLayout)
      .Property("Margin", &TSpeedButton::SetMargin)
      .Property("Spacing", &TSpeedButton::SetSpacing)
      .Property("NumGlyphs", &TSpeedButton::SetNumGlyphs)
      .Object("Glyph", Get<TSpeedButton, TPicture>(&TSpeedButton::Glyph));
  RegisterClass<TButtonControl, TWinControl>("TButtonControl");
  // Min, Max and Position are shared by the track bar and the progress bar, which name this class
  // as their base. A change to these three entries affects both.
  RegisterClass<TRangeControl, TWinControl>("TRangeControl")
      .Property("Min", &TRangeControl::SetMin)
      .Property("Max", &TRangeControl::SetMax)
      .Property("Position", &TRangeControl::SetPosition);
  // ModalResult takes a name or any number, so a form can use result codes of its own beyond the
  // listed names. The button only stores the value; a click hands it to the form unless it is
  // mrNone.
  RegisterClass<TButton, TButtonControl>("TButton")
      .Property("Default", &TButton::SetDefault)
      .Property("Cancel", &TButton::SetCancel)
      .Custom("ModalResult",
              NamedInteger({{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrAbort", mrAbort},
                            {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo},
                            {"mrAll", mrAll}},
                           [](TPersistent& t, int v) { static_cast<TButton&>(t).SetModalResult(v); }));
  // Checked and State write the same field, because SetChecked calls SetState. The one applied
  // last wins: Checked = True followed by State = cbGrayed leaves the box grayed. AllowGrayed is
  // not consulted here, as it limits only what a toggle does.
  RegisterClass<TCheckBox, TButtonControl>("TCheckBox")
      .Property("AllowGrayed", &TCheckBox::SetAllowGrayed)
      .Property("Checked", &TCheckBox::SetChecked)
      .Property("State", &TCheckBox::SetState)
      .Property("Alignment", &TCheckBox::SetAlignment);
  // Unlike the check box this class has no State entry, since its registered choice is only on or
  // off.
  RegisterClass<TRadioButton, TButtonControl>("TRadioButton")
      .Property("Checked", &TRadioButton::SetChecked)
      .Property("Alignment", &TRadioButton::SetAlignment);
  RegisterClass<TGroupBox, TCustomControl>("TGroupBox");
  RegisterClass<TEdit, TWinControl>("TEdit")
      .Property("Text", &TEdit::SetText)
      .Property("MaxLength", &TEdit::SetMaxLength)
      .Property("ReadOnly", &TEdit::SetReadOnly)
      .Property("BorderStyle", &TEdit::SetBorderStyle)
      .Property("AutoSelect", &TEdit::SetAutoSelect)
      .Event("OnChange", &TEdit::OnChange);
  // Items is registered twice on purpose. The Object entry serves Items.Strings, which continues
  // into the TStrings registration, and the Property entry serves a list assigned to Items
  // directly. ItemHeight is named without a setter.
  RegisterClass<TComboBox, TWinControl>("TComboBox")
      .Property("Style", &TComboBox::SetStyle)
      .Object("Items", Get<TComboBox, TStrings>(&TComboBox::Items))
      .Property("Items", &TComboBox::SetItems)
      .Property("ItemIndex", &TComboBox::SetItemIndex)
      .Property("DropDownCount", &TComboBox::SetDropDownCount)
      .Property("Sorted", &TComboBox::SetSorted)
      .Property("Text", &TComboBox::SetText)
      .Ignored("ItemHeight")
      .Event("OnChange", &TComboBox::OnChange)
      .Event("OnDropDown", &TComboBox::OnDropDown);
  // The two bars are objects of the control and not components, so their settings are written with
  // a dotted name.
  RegisterClass<TScrollingWinControl, TWinControl>("TScrollingWinControl")
      .Object("HorzScrollBar", Get<TScrollingWinControl, TControlScrollBar>(&TScrollingWinControl::HorzScrollBar))
      .Object("VertScrollBar", Get<TScrollingWinControl, TControlScrollBar>(&TScrollingWinControl::VertScrollBar))
      .Property("AutoScroll", &TScrollingWinControl::SetAutoScroll);
  RegisterClass<TScrollBox, TScrollingWinControl>("TScrollBox").Property("BorderStyle", &TScrollBox::SetBorderStyle);
  // PageControl refers to the control the sheet belongs to, and ActivePage of TPageControl below
  // refers back to one of the sheets.
  RegisterClass<TTabSheet, TWinControl>("TTabSheet")
      .Property("PageControl", &TTabSheet::SetPageControl)
      .Property("TabVisible", &TTabSheet::SetTabVisible)
      .Property("ImageIndex", &TTabSheet::SetImageIndex)
      .Event("OnShow", &TTabSheet::OnShow)
      .Event("OnHide", &TTabSheet::OnHide);
  // The four tab settings without a setter are listed so that forms containing them can still be
  // read; they have no effect on the control.
  RegisterClass<TPageControl, TWinControl>("TPageControl")
      .Property("ActivePage", &TPageControl::SetActivePage)
      .Ignored("MultiLine")
      .Ignored("TabPosition")
      .Ignored("TabHeight")
      .Ignored("TabWidth")
      .Event("OnChange", &TPageControl::OnChange)
      .Event("OnChanging", &TPageControl::OnChanging);
  // Position and the limits come from TRangeControl; this entry adds steps, ticks and direction.
  // SelStart and SelEnd have no setter.
  RegisterClass<TTrackBar, TRangeControl>("TTrackBar")
      .Property("PageSize", &TTrackBar::SetPageSize)
      .Property("LineSize", &TTrackBar::SetLineSize)
      .Property("Frequency", &TTrackBar::SetFrequency)
      .Property("Orientation", &TTrackBar::SetOrientation)
      .Property("TickMarks", &TTrackBar::SetTickMarks)
      .Property("TickStyle", &TTrackBar::SetTickStyle)
      .Ignored("SelStart")
      .Ignored("SelEnd")
      .Event("OnChange", &TTrackBar::OnChange);
  RegisterClass<TProgressBar, TRangeControl>("TProgressBar")
      .Property("Step", &TProgressBar::SetStep)
      .Property("Orientation", &TProgressBar::SetOrientation)
      .Property("Smooth", &TProgressBar::SetSmooth);
  // A timer is a component without a place on the form, hence the base TComponent. OnTimer goes
  // through SetOnTimer where the other events name a field directly, so the timer learns when its
  // handler is assigned.
  RegisterClass<TTimer, TComponent>("TTimer")
      .Property("Enabled", &TTimer::SetEnabled)
      .Property("Interval", &TTimer::SetInterval)
      .EventSetter("OnTimer", &TTimer::SetOnTimer);
  // Caption, Enabled and Visible are registered again because a menu item is no TControl and
  // inherits none of that class's entries.
  RegisterClass<TMenuItem, TComponent>("TMenuItem")
      .Property("Caption", &TMenuItem::SetCaption)
      .Property("Checked", &TMenuItem::SetChecked)
      .Property("Enabled", &TMenuItem::SetEnabled)
      .Property("Visible", &TMenuItem::SetVisible)
      .Property("Default", &TMenuItem::SetDefault)
      .Property("GroupIndex", &TMenuItem::SetGroupIndex)
      .Property("RadioItem", &TMenuItem::SetRadioItem)
      .Ignored("ShortCut")
      .Event("OnClick", &TMenuItem::OnClick);
  RegisterClass<TPopupMenu, TComponent>("TPopupMenu")
      .Property("AutoPopup", &TPopupMenu::SetAutoPopup)
      .Event("OnPopup", &TPopupMenu::OnPopup);
  // The base is TWinControl and not TScrollingWinControl, so a form has no scroll bar objects here
  // and AutoScroll is among the names without a setter. ActiveControl refers to a control that
  // stands further down in the form text, since a form's own properties come before its children.
  RegisterClass<TForm, TWinControl>("TForm")
      .Property("BorderStyle", &TForm::SetBorderStyle)
      .Property("BorderIcons", &TForm::SetBorderIcons)
      .Property("Position", &TForm::SetPosition)
      .Property("FormStyle", &TForm::SetFormStyle)
      .Property("WindowState", &TForm::SetWindowState)
      .Property("KeyPreview", &TForm::SetKeyPreview)
      .Property("ActiveControl", &TForm::SetActiveControl)
      .Object("Icon", Get<TForm, TIcon>(&TForm::Icon))
      .Ignored("PixelsPerInch")
      .Ignored("TextHeight")
      .Ignored("OldCreateOrder")
      .Ignored("Scaled")
      .Ignored("AutoScroll")
      .Ignored("PrintScale")
      .Event("OnCreate", &TForm::OnCreate)
      .Event("OnShow", &TForm::OnShow)
      .Event("OnHide", &TForm::OnHide)
      .Event("OnClose", &TForm::OnClose)
      .Event("OnCloseQuery", &TForm::OnCloseQuery)
      .Event("OnDestroy", &TForm::OnDestroy)
      .Event("OnActivate", &TForm::OnActivate)
      .Event("OnDeactivate", &TForm::OnDeactivate)
      .Event("OnPaint", &TForm::OnPaint);
}

}  // namespace nuvrel::vcl::formdata_detail
