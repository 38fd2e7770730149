/*
 * Loads forms from text and checks what gets built, in which order, and which error a bad text
 * raises. Two helper components are registered by class name before each test: one notes its
 * property calls in a shared journal, the other frees controls while the load is still running. A
 * test binds handlers and fields first, loads the text, and then compares the resulting objects,
 * because names in the text are looked up against what was bound. Faulty texts share one
 * parameterized test that looks for line, object and reason in the message. The closing tests use
 * form classes that bind and load in their own constructors.
 */
#include <gtest/gtest.h>

#include "vcl/formparser.h"
#include "vcl/tests/vcl_fixture.h"

namespace nuvrel::vcl {
namespace {

using testing::TextForm;
using testing::VclTest;

// One journal for the whole process, because the property setters and the handlers have no route
// to the fixture. The vector outlives each test, so it has to be emptied before the next one
// begins.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// A component that writes down the order in which its properties arrive and
// whether everything of the form exists when Loaded runs.
class TRecorder : public TPanel {
 public:
  explicit TRecorder(TComponent* owner) : TPanel(owner) {}
  void SetFirst(int v) { Journal().push_back(Name() + ".First=" + std::to_string(v)); }
  void SetSecond(const std::string& v) { Journal().push_back(Name() + ".Second=" + v); }
  // A nil in the text arrives as a null pointer, so the name may be read only after the check.
  void SetPartner(TRecorder* partner) {
    partner_ = partner;
    Journal().push_back(Name() + ".Partner=" + (partner ? partner->Name() : "nil"));
  }
  TRecorder* Partner() const { return partner_; }
  // The name "last" belongs to the final object of the text, so finding it through the owner shows
  // that creation is finished, not merely that this component is complete. Without an owner the
  // answer is simply no.
  void Loaded() override {
    TPanel::Loaded();
    bool last_exists = Owner() && Owner()->FindComponent("last") != nullptr;
    Journal().push_back(Name() + ".Loaded" + (last_exists ? " (last exists)" : ""));
  }

 private:
  TRecorder* partner_ = nullptr;
};

// A panel that frees controls while the form is read, as a bar graph frees
// every control on it when it builds its segments again.
class TClearing : public TPanel {
 public:
  explicit TClearing(TComponent* owner) : TPanel(owner) {}
  // Frees every control on its parent: its siblings and itself.
  void SetClearParent(bool) {
    // The parent goes into a local first, because the loop frees this very control and its members
    // may not be touched afterwards. The loop ends because a freed control leaves its parent's
    // list; taking the last one each time needs no index that shifts.
    TWinControl* parent = Parent();
    while (parent && parent->ControlCount() > 0) parent->Controls(parent->ControlCount() - 1)->Free();
  }
  // Frees every control on it once loaded.
  void SetClearWhenLoaded(bool on) { clear_when_loaded_ = on; }
  // The setter only stores the flag, since properties are read before nested objects and there
  // would be nothing to free yet. By the time this runs, the children exist. The inherited part
  // comes first, while they are still there.
  void Loaded() override {
    TPanel::Loaded();
    while (clear_when_loaded_ && ControlCount() > 0) Controls(ControlCount() - 1)->Free();
  }

 private:
  bool clear_when_loaded_ = false;
};

// Runs before every test, so registering a name a second time must do no harm. The second template
// argument supplies the inherited properties: a text may set Left on a TClearing although only two
// properties are listed for it.
void RegisterRecorder() {
  RegisterClass<TRecorder, TPanel>("TRecorder")
      .Property("First", &TRecorder::SetFirst)
      .Property("Second", &TRecorder::SetSecond)
      .Property("Partner", &TRecorder::SetPartner);
  RegisterClass<TClearing, TPanel>("TClearing")
      .Property("ClearParent", &TClearing::SetClearParent)
      .Property("ClearWhenLoaded", &TClearing::SetClearWhenLoaded);
}

class FormDataTest : public VclTest {
 protected:
  // The base fixture is set up before anything is registered, and the journal is emptied last so
  // that no entry of an earlier test or of the setup remains.
  void SetUp() override {
    VclTest::SetUp();
    RegisterRecorder();
    Journal().clear();
  }
};

// Second stands before First in the text, against the order of registration, so the journal tells
// the two orders apart. The object called last is also named before it exists, which forces a
// forward reference.
TEST_F(FormDataTest, PropertiesApplyInTheOrderWrittenAndLoadedRunsOnceEverythingIsRead) {
  TextForm form;
  // Bound ahead of Load, because the text names the handler and an unknown name is an error.
  form.Bind<TNotifyEvent>("FormCreate", [](TObject*) { Journal().push_back("FormCreate"); });
  form.Load(R"(object frmOrder: TTestForm
  OnCreate = FormCreate
  object first: TRecorder
    Second = 'b'
    First = 1
    Partner = last
    object inner: TRecorder
      First = 2
    end
  end
  object last: TRecorder
    First = 3
    Partner = nil
  end
end
)");
  // Plain values are applied as they are read, and nil needs no lookup, so last.Partner=nil comes
  // before first.Partner=last although it stands later in the text. Loaded then runs in order of
  // creation, outer before inner, and OnCreate comes after all of them.
  EXPECT_EQ(Journal(), (std::vector<std::string>{
                           "first.Second=b", "first.First=1", "inner.First=2", "last.First=3", "last.Partner=nil",
                           "first.Partner=last",  // references resolve once everything is read
                           "first.Loaded (last exists)", "inner.Loaded (last exists)", "last.Loaded (last exists)",
                           "FormCreate"}));
  // Parent and owner differ on purpose: inner sits on first, yet the form owns it, which is why
  // Get finds it by name directly on the form.
  auto* first = form.Get<TRecorder>("first");
  EXPECT_EQ(first->Partner(), form.Get<TRecorder>("last"));
  EXPECT_EQ(form.Get<TRecorder>("inner")->Parent(), first) << "nesting makes the parent";
  EXPECT_EQ(first->Owner(), &form) << "the form owns everything";
  EXPECT_EQ(form.Name(), "frmOrder");
  // The loading state must be gone from each component as well as from the form.
  for (int i = 0; i < form.ComponentCount(); ++i) EXPECT_FALSE(form.Components(i)->Loading());
  EXPECT_FALSE(form.Loading());
}

// One form holds every notation: quoted strings with character codes, joined strings, signed and
// hexadecimal numbers, enumerations, sets, dotted sub-properties and string lists. Some properties
// deliberately precede the ones they depend on.
TEST_F(FormDataTest, ValuesOfEveryKind) {
  TextForm form;
  form.Load(R"(object frmValues: TTestForm
  Caption = 'Zentam'
  ClientWidth = 294
  ClientHeight = 296
  BorderStyle = bsDialog
  BorderIcons = [biSystemMenu, biMinimize]
  Font.Name = 'Arial'
  Font.Height = -11
  Font.Style = []
  object lbSys: TLabel
    Caption = 'f'#252'r Windows 95/98 (TM)'
    Font.Style = [fsBold, fsItalic]
    Font.Color = clNavy
  end
  object lbQuote: TLabel
    Left = -32768
    Top = 32767
    Caption = 'it''s ' +
      'joined'#13#10'x'
  end
  object pn: TPanel
    Tag = -1
    Color = 14803425
    Align = alTop
    BevelOuter = bvLowered
    HelpContext = $10
    object shLed: TShape
      Brush.Color = $0000FF00
      Pen.Color = clBlack
    end
  end
  object sbx: TScrollBox
    HorzScrollBar.Increment = 78
  end
  object box: TComboBox
    Style = csDropDownList
    ItemIndex = 1
    Items.Strings = (
      '44100'
      '48000')
  end
  object bar: TTrackBar
    Position = 60
    Max = 100
  end
end
)");
  EXPECT_EQ(form.Caption(), "Zentam");
  EXPECT_EQ(form.ClientWidth(), 294);
  // The text gives the inner height, so the outer height is 296 plus the frame.
  EXPECT_EQ(form.Height(), 296 + kFormFrameHeight);
  EXPECT_EQ(form.BorderStyle(), bsDialog);
  EXPECT_EQ(form.BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
  // The label sets only style and colour. Doing so ends ParentFont, but the typeface must already
  // have been taken over from the form, or Arial would be lost.
  auto* sys = form.Get<TLabel>("lbSys");
  EXPECT_EQ(sys->Caption(), "für Windows 95/98 (TM)");
  EXPECT_EQ(sys->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(sys->Font()->Color(), clNavy);
  EXPECT_EQ(sys->Font()->Name(), "Arial") << "the rest of the font still comes from the form";
  EXPECT_FALSE(sys->ParentFont());
  // Inside quotes a doubled quote stands for one, the plus sign continues the string on the next
  // line, and #13#10 puts a carriage return and a line feed between the quoted pieces.
  EXPECT_EQ(form.Get<TLabel>("lbQuote")->Caption(), "it's joined\r\nx");
  EXPECT_EQ(form.Get<TLabel>("lbQuote")->Left(), -32768) << "the ends of 16-bit coordinates are read";
  EXPECT_EQ(form.Get<TLabel>("lbQuote")->Top(), 32767);
  auto* pn = form.Get<TPanel>("pn");
  EXPECT_EQ(pn->Tag(), -1);
  // 14803425 is 0xE1E1E1, that is 225 in each of the three channels, so the order of the channels
  // does not matter here.
  EXPECT_EQ(pn->Color(), RGBColor(0xE1, 0xE1, 0xE1));
  // The text gives no width for the panel. With alTop it takes the 294 of the form's client area.
  EXPECT_EQ(pn->Width(), form.ClientWidth()) << "aligned once the form is read";
  EXPECT_EQ(pn->HelpContext(), 16);
  // Colours keep blue in the high byte and red in the low one; the FF in the middle byte is pure
  // green.
  EXPECT_EQ(form.Get<TShape>("shLed")->Brush()->Color(), clLime);
  EXPECT_EQ(form.Get<TScrollBox>("sbx")->HorzScrollBar()->Increment(), 78);
  auto* box = form.Get<TComboBox>("box");
  EXPECT_EQ(box->Items()->Count(), 2);
  EXPECT_EQ(box->ItemIndex(), 1) << "the index may come before the items";
  EXPECT_EQ(form.Get<TTrackBar>("bar")->Position(), 60) << "the position may come before the range";
}

TEST_F(FormDataTest, EventsBindToTheFormsHandlersByName) {
  TextForm form;
  int clicks = 0;
  std::vector<std::string> closes;
  form.Bind<TNotifyEvent>("chkPeakMeterClick", [&](TObject*) { ++clicks; });
  // The form is a local object, so the handler asks for hiding, which leaves the object in place
  // after Close.
  form.Bind<TCloseEvent>("FormClose", [&](TObject*, TCloseAction& a) {
    closes.push_back("close");
    a = caHide;
  });
  // The form keeps hold of this variable itself, not a copy: Load fills it and freeing the
  // component sets it back to null. It therefore has to live as long as the component does.
  TCheckBox* field = nullptr;
  form.BindField("chkPeakMeter", field);
  form.Load(R"(object frmEvents: TTestForm
  OnClose = FormClose
  object chkPeakMeter: TCheckBox
    Checked = True
    OnClick = chkPeakMeterClick
  end
  object chkCopy: TCheckBox
    OnClick = CHKPEAKMETERCLICK
  end
end
)");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->Checked());
  EXPECT_EQ(clicks, 0) << "no event while loading";
  form.Show();
  // Both boxes lead to the same handler, one through a name written in capitals, so two clicks
  // count to 2.
  ui::Click(field);
  ui::Click(form.Get<TCheckBox>("chkCopy"));
  EXPECT_EQ(clicks, 2) << "handler names are found without regard to case";
  form.Close();
  EXPECT_EQ(closes.size(), 1u);
  field->Free();
  EXPECT_EQ(field, nullptr) << "a bound field is cleared when its component goes";
}

// One faulty text and what its error must mention. The last two members are fragments to be
// searched for, not the whole message.
struct BadCase {
  // Becomes the suffix of the test's name, so it must be unique and consist of letters and digits.
  const char* name;
  const char* text;
  // Counted from 1, blank lines included: in UnknownValue the empty third line moves the Align
  // line to 4. For a missing end it is the line after the final line break, 5 for a text of four
  // lines.
  int line;
  const char* object;
  const char* message;
};

// Built on the form fixture because some of the texts use TClearing, which is registered there.
class BadFormDataTest : public FormDataTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFormDataTest, RaisesAnErrorNamingFormObjectAndLine) {
  // Created on the heap and released with Free, so the test also shows that a form can still be
  // queried and freed after a load that broke off halfway.
  auto* form = new TextForm(nullptr);
  form->Bind<TNotifyEvent>("Clicked", [](TObject*) {});
  try {
    form->Load(GetParam().text);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    std::string message = e.Message();
    EXPECT_NE(message.find("TTestForm"), std::string::npos) << message;
    EXPECT_NE(message.find("Zeile " + std::to_string(GetParam().line)), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().object), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
  // A failed load must not bring the half-built form onto the screen.
  EXPECT_FALSE(form->Visible());
  form->Free();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFormDataTest,
    ::testing::Values(
        BadCase{"UnknownClass", "object f: TTestForm\n  object a: TFooBar\n  end\nend\n", 2, "a", "TFooBar"},
        BadCase{"UnknownProperty", "object f: TTestForm\n  object a: TPanel\n    Colour = clRed\n  end\nend\n", 3, "a",
                "Colour"},
        BadCase{"UnknownSubProperty", "object f: TTestForm\n  object a: TPanel\n    Font.Weight = 3\n  end\nend\n", 3,
                "a", "Font.Weight"},
        BadCase{"UnknownValue", "object f: TTestForm\n  object a: TPanel\n\n    Align = alMiddle\n  end\nend\n", 4, "a",
                "alMiddle"},
        BadCase{"WrongKindOfValue", "object f: TTestForm\n  object a: TPanel\n    Left = 'x'\n  end\nend\n", 3, "a",
                "Zahl erwartet"},
        BadCase{"UnknownSetMember", "object f: TTestForm\n  Font.Style = [fsBold, fsWide]\nend\n", 2, "f", "fsWide"},
        BadCase{"UnknownHandler", "object f: TTestForm\n  object b: TButton\n    OnClick = Missing\n  end\nend\n", 3, "b",
                "Missing"},
        BadCase{"HandlerOfAnotherSignature",
                "object f: TTestForm\n  object b: TTrackBar\n    OnMouseDown = Clicked\n  end\nend\n", 3, "b", "Clicked"},
        BadCase{"UnknownReference", "object f: TTestForm\n  object a: TLabel\n    FocusControl = nowhere\n  end\nend\n", 3,
                "a", "nowhere"},
        BadCase{"DuplicateName", "object f: TTestForm\n  object a: TPanel\n  end\n  object A: TLabel\n  end\nend\n", 4,
                "A", "existiert bereits"},
        BadCase{"MissingEnd", "object f: TTestForm\n  object a: TPanel\n    Left = 1\nend\n", 5, "", "'end' fehlt"},
        BadCase{"UnterminatedString", "object f: TTestForm\n  Caption = 'abc\nend\n", 2, "", "String nicht beendet"},
        BadCase{"BadCharacterCode", "object f: TTestForm\n  Caption = #\nend\n", 2, "", "Zeichencode"},
        // Places and sizes keep to 16-bit window coordinates.
        BadCase{"HeightBeyondSixteenBits", "object f: TTestForm\n  object a: TPanel\n    Height = $45A1E\n  end\nend\n",
                3, "a", "Ungültiger Eigenschaftswert 285214 (erlaubt: -32768 bis 32767)"},
        BadCase{"LeftBelowSixteenBits", "object f: TTestForm\n  object a: TLabel\n    Left = -32769\n  end\nend\n", 3,
                "a", "Ungültiger Eigenschaftswert -32769"},
        BadCase{"FormClientWidthBeyondSixteenBits", "object f: TTestForm\n  ClientWidth = 32768\nend\n", 2, "f",
                "Ungültiger Eigenschaftswert 32768"},
        // A control freed while the form is read is not touched again.
        BadCase{"ControlFreedOnLoadingItsParent",
                "object f: TTestForm\n  object p: TClearing\n    ClearWhenLoaded = True\n    object a: TLabel\n"
                "      FocusControl = p\n    end\n    object b: TLabel\n    end\n  end\nend\n",
                7, "b", "beim Lesen freigegeben"},
        BadCase{"SiblingFreedByAProperty",
                "object f: TTestForm\n  object p: TPanel\n    object a: TLabel\n    end\n    object k: TClearing\n"
                "      ClearParent = True\n      Left = 5\n      object inner: TLabel\n      end\n    end\n  end\nend\n",
                5, "k", "beim Lesen freigegeben"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Objects and value lists nest 256 levels at most: deeper text is refused at the
// line where it goes too deep instead of exhausting the stack.
TEST(FormParserTest, NestingDeeperThanTheLimitIsRefusedWithItsLine) {
  auto objects = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object o: TPanel\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
  };
  auto lists = [](int depth) {  // inside the root object: one level more
    return "object f: TTestForm\n  Items = " + std::string(depth, '(') + std::string(depth, ')') + "\nend\n";
  };
  // The deepest texts still allowed: 256 objects, or a root object with 255 lists inside it. The
  // line of the result is that of the root.
  EXPECT_EQ(formdata_detail::ParseFormData(objects(256), "Tief").line, 1);
  EXPECT_EQ(formdata_detail::ParseFormData(lists(255), "Tief").properties.size(), 1u);
  struct Case {
    std::string text;
    int line;
  };
  // One level too many and very many levels must give the same message. The huge depths show that
  // reading stops at the limit instead of recursing on.
  for (const Case& c : {Case{objects(257), 257}, Case{objects(100000), 257}, Case{lists(256), 2},
                        Case{lists(200000), 2}}) {
    try {
      formdata_detail::ParseFormData(c.text, "Tief");
      ADD_FAILURE() << "no error for " << c.text.size() << " characters";
    } catch (const EReadError& e) {
      // The second argument of ParseFormData only names the source in the message.
      EXPECT_EQ(e.Message(), "Formulardaten Tief, Zeile " + std::to_string(c.line) +
                                 ": mehr als 256 Ebenen verschachtelt");
    }
  }
}

// The lookup yields an empty optional for an unknown class instead of raising; the exception
// belongs to LoadForm.
TEST_F(FormDataTest, FormDataIsFoundByTheClassOfItsRootObject) {
  auto text = FindFormData("TEmbeddedForm");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->substr(0, 7), "object ");
  EXPECT_FALSE(FindFormData("TNoSuchForm").has_value());
  EXPECT_FALSE(FindFormData("TLabel").has_value()) << "only root objects count";
}

// A form class built the way the programs build theirs.
class TEmbeddedForm : public TForm {
 public:
  // Fields and handlers are announced before LoadForm, since the text is matched against them
  // during that call. Members with initializers are already set when the body runs, so the pointer
  // filled by the load is not overwritten afterwards.
  explicit TEmbeddedForm(TComponent* owner) : TForm(owner) {
    Field("btnGo", btnGo);
    Handler("btnGoClick", &TEmbeddedForm::btnGoClick);
    Handler("FormCreate", &TEmbeddedForm::FormCreate);
    LoadForm("TEmbeddedForm");
  }
  TButton* btnGo = nullptr;
  std::vector<std::string> log;
  void btnGoClick(TObject* sender) { log.push_back(static_cast<TComponent*>(sender)->Name()); }
  // Runs inside LoadForm, while the constructor is still at work. The entry records whether the
  // field was already bound by then.
  void FormCreate(TObject*) { log.push_back(btnGo ? "created with button" : "created without button"); }
};

TEST_F(FormDataTest, AFormClassReadsItsEmbeddedDesignAndCreatesTwice) {
  // Owns both forms and frees them at the end of the test. Names must be unique within one owner,
  // which is what brings out the suffix.
  TComponent owner(nullptr);
  auto* first = new TEmbeddedForm(&owner);
  auto* second = new TEmbeddedForm(&owner);
  EXPECT_EQ(first->Name(), "frmEmbedded");
  EXPECT_EQ(second->Name(), "frmEmbedded_1") << "a second form of the owner gets a suffix";
  EXPECT_TRUE(first->Visible()) << "Visible = True in the design shows the form after creation";
  ui::Click(first->btnGo);
  // The creation entry comes first, then the click with the button's name as the sender.
  EXPECT_EQ(first->log, (std::vector<std::string>{"created with button", "btnGo"}));
  EXPECT_EQ(first->ClassName(), "TEmbeddedForm");
}

TEST_F(FormDataTest, MissingFormDataRaisesResNotFound) {
  class TMissing : public TForm {
   public:
    // The exception leaves the constructor after the TForm part is complete, so C++ runs the TForm
    // destructor, which has to sign the form off from the screen.
    explicit TMissing(TComponent* owner) : TForm(owner) { LoadForm("TMissing"); }
  };
  EXPECT_THROW(TMissing form(nullptr), EResNotFound);
  EXPECT_EQ(Screen->FormCount(), 0) << "a failed construction leaves no form behind";
}

TEST_F(FormDataTest, OnCreateErrorsLeaveTheConstructorTheSilentAbortToo) {
  class TFailing : public TForm {
   public:
    // Abort raises EAbort from within OnCreate. It must pass through the load unchanged, and the
    // owner must no longer list the form whose memory the new expression gives back.
    explicit TFailing(TComponent* owner) : TForm(owner) {
      HandlerFunction<TNotifyEvent>("FormCreate", [](TObject*) { Abort(); });
      LoadFormText("object frmFailing: TFailing\n  OnCreate = FormCreate\nend\n", "TFailing");
    }
  };
  TComponent owner(nullptr);
  EXPECT_THROW(new TFailing(&owner), EAbort);
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(FormDataTest, AFieldTheFormDataDoesNotHoldStopsTheFormBeforeItIsCreated) {
  class TRenamed : public TForm {
   public:
    // Three fields are announced but the text holds only lbTitle; the button is called btnStart
    // there. Both missing names must appear in one message.
    explicit TRenamed(TComponent* owner) : TForm(owner) {
      Field("btnGo", btnGo);
      Field("lbTitle", lbTitle);
      Field("chkLink", chkLink);
      HandlerFunction<TNotifyEvent>("FormCreate", [this](TObject*) { created = true; });
      LoadFormText("object frmRenamed: TRenamed\n  OnCreate = FormCreate\n"
                   "  object btnStart: TButton\n  end\n  object lbTitle: TLabel\n  end\nend\n",
                   "TRenamed");
    }
    TButton* btnGo = nullptr;
    TLabel* lbTitle = nullptr;
    TCheckBox* chkLink = nullptr;
    bool created = false;
  };
  TComponent owner(nullptr);
  try {
    new TRenamed(&owner);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    std::string message = e.Message();
    EXPECT_NE(message.find("TRenamed"), std::string::npos) << message;
    // The message gives the names in lower case, so the searches use that spelling.
    EXPECT_NE(message.find("btngo"), std::string::npos) << message;
    EXPECT_NE(message.find("chklink"), std::string::npos) << message;
    EXPECT_EQ(message.find("lbtitle"), std::string::npos) << "a bound field is not named: " << message;
  }
  EXPECT_EQ(owner.ComponentCount(), 0) << "a form refused leaves nothing behind";
}

}  // namespace
}  // namespace nuvrel::vcl
