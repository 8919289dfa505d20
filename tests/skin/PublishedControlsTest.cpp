// What the skinned controls publish: every name found through the class's table and, set by
// name, read back by name as it was set, so that a form loaded from a file and code that sets
// the property behave alike. One row of the table per class.
#include "SkinTestUtil.h"

#include "framework/Actions.h"
#include "framework/DragDrop.h"
#include "framework/Menus.h"
#include "skin/SKButton.h"
#include "skin/SKCheckBox.h"
#include "skin/SKEdit.h"
#include "skin/SKImagePanel.h"
#include "skin/SKMemo.h"
#include "skin/SKScrollBar.h"
#include "skin/SKTrackBar.h"

#include <map>
#include <optional>
#include <typeinfo>
#include <vector>

namespace {

using skin_test::SkinFixture;
using skin_test::SolidBitmap;

// A published name and, for an ordinal, the value written (and what reads back when the class
// keeps another one, as a property whose writes are ignored).
struct Name {
    const char* name;
    Int64 value = 0;
    std::optional<Int64> readsBack = std::nullopt;
    // The class puts its own value in place of one written (a restyle does for a picture).
    bool replaced = false;
};

struct PublishingClass {
    const char* label;
    std::function<TControl*(TForm*)> make;
    std::vector<Name> names;
};

void PrintTo(const PublishingClass& c, std::ostream* os) {
    *os << c.label;
}

template <class C> std::function<TControl*(TForm*)> Make(int w, int h) {
    return [w, h](TForm* form) -> TControl* {
        C* c = CreateComponent<C>(form);
        c->SetParent(form);
        c->SetBounds(10, 10, w, h);
        return c;
    };
}

std::vector<Name> operator+(std::vector<Name> a, const std::vector<Name>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A handler every event type can hold, told apart by its tag.
struct Handler {
    int tag;
    template <class... A> void operator()(A&&...) const {}
};

// Sets a handler of the event's own type by name and checks that the same one reads back.
template <class... Events> bool EventRoundTrips(TObject* o, const char* name) {
    const std::any held = GetMethodPropValue(o, name);
    bool known = false, same = false;
    auto attempt = [&]<class E>() {
        if (known || held.type() != typeid(E)) return;
        known = true;
        SetMethodPropValue(o, name, std::any(E(Handler{42})));
        E back = std::any_cast<E>(GetMethodPropValue(o, name));
        const Handler* h = back.template target<Handler>();
        same = h && h->tag == 42;
    };
    (attempt.template operator()<Events>(), ...);
    EXPECT_TRUE(known) << "an event type the test does not know";
    return same;
}

// An object property's value, and how to tell that it arrived: a copy with the same content,
// or the very object for a reference.
struct ObjectSample {
    std::function<TObject*(TComponent* owner)> make;
    std::function<bool(TObject* set, TObject* read)> arrived;
};

TObject* PictureOf(int w, int h) {
    static ObjectPtr<TPicture> keep;
    keep = MakeObject<TPicture>();
    keep->SetGraphic(SolidBitmap(w, h, clRed).get());
    return keep.get();
}

bool SameReference(TObject* set, TObject* read) {
    return set == read;
}

bool SamePictureSize(TObject* set, TObject* read) {
    auto* a = dynamic_cast<TPicture*>(set);
    auto* b = dynamic_cast<TPicture*>(read);
    return a && b && b != a && b->Width() == a->Width() && b->Height() == a->Height();
}

const std::map<std::string, ObjectSample>& Samples() {
    static ObjectPtr<TFont> font;
    static ObjectPtr<TBitmap> glyph;
    static ObjectPtr<TStringList> lines;
    static const ObjectSample picture{[](TComponent*) { return PictureOf(7, 5); }, SamePictureSize};
    static const std::map<std::string, ObjectSample> samples{
        {"Font",
         {[](TComponent*) -> TObject* {
              font = MakeObject<TFont>();
              font->SetSize(17);
              return font.get();
          },
          [](TObject* set, TObject* read) {
              auto* f = dynamic_cast<TFont*>(read);
              return f && f != set && f->Size() == 17;
          }}},
        {"Glyph",
         {[](TComponent*) -> TObject* {
              glyph = SolidBitmap(12, 6, clRed);
              return glyph.get();
          },
          [](TObject* set, TObject* read) {
              auto* b = dynamic_cast<TBitmap*>(read);
              return b && b != set && b->Width() == 12 && b->Height() == 6;
          }}},
        {"Lines",
         {[](TComponent*) -> TObject* {
              lines = MakeObject<TStringList>();
              lines->Add("one");
              lines->Add("two");
              return lines.get();
          },
          [](TObject* set, TObject* read) {
              auto* s = dynamic_cast<TStrings*>(read);
              return s && s != set && s->Count() == 2 && s->Get(1) == "two";
          }}},
        {"PopupMenu",
         {[](TComponent* owner) -> TObject* { return CreateComponent<TPopupMenu>(owner); },
          SameReference}},
        {"Action",
         {[](TComponent* owner) -> TObject* { return CreateComponent<TAction>(owner); },
          SameReference}},
        {"FileTheme",
         {[](TComponent* owner) -> TObject* { return CreateComponent<TskFileTheme>(owner); },
          SameReference}},
        {"VScrollBar",
         {[](TComponent* owner) -> TObject* {
              auto* bar = CreateComponent<TskScrollBar>(owner);
              bar->SetParent(static_cast<TWinControl*>(owner));
              return bar;
          },
          SameReference}},
        {"HScrollBar",
         {[](TComponent* owner) -> TObject* {
              auto* bar = CreateComponent<TskScrollBar>(owner);
              bar->SetParent(static_cast<TWinControl*>(owner));
              return bar;
          },
          SameReference}},
        {"Picture", picture},
        {"PicNormal", picture},
        {"PicMouseOn", picture},
        {"PicMouseDown", picture},
        {"PicDisabled", picture},
        {"BarImage", picture},
        {"SliderImage", picture},
    };
    return samples;
}

// --- the table -----------------------------------------------------------------------------

const std::vector<Name> kButton = {
    {"UIStyle", MacOS},
    {"FileTheme"},
    {"Caption"},
    {"Transparent", 1},
    {"Default", 1},
    {"Cancel", 1},
    {"AutoSize", 1},
    {"ModalResult", mrOk},
    {"FocusedRectMargin", 5},
    {"MouseContinuouslyDownInterval", 250},
    {"TabStop", 0},
    {"Enabled", 0},
    {"Action"},
    {"OnClick"},
    {"OnMouseEnter"},
    {"OnMouseExit"},
    {"OnMouseContinuouslyDown"},
    {"OnMouseDown"},
    {"OnMouseMove"},
    {"OnMouseUp"},
    {"OnKeyDown"},
    {"OnKeyUp"},
    {"OnKeyPress"},
};

const std::vector<Name> kCheckBox = {
    {"UIStyle", MacOS},
    {"FileTheme"},
    {"Checked", 1},
    {"State", cbChecked},
    {"AutoSize", 0},
    {"Transparent", 1},
    {"Caption"},
    {"Color", clRed},
    {"TabStop", 0},
    {"OnClick"},
    {"Enabled", 0},
    {"Font"},
    {"ParentFont", 0},
    {"PopupMenu"},
    {"Hint"},
    {"ShowHint", 1},
    {"ParentShowHint", 0},
    {"DragCursor", crHandPoint},
    {"DragMode", dmAutomatic},
    {"OnDragDrop"},
    {"OnDragOver"},
    {"OnEndDrag"},
    {"OnStartDrag"},
    {"OnKeyDown"},
    {"OnKeyPress"},
    {"OnKeyUp"},
    {"OnMouseDown"},
    {"OnMouseMove"},
    {"OnMouseUp"},
};

const std::vector<Name> kEdit = {
    {"UIStyle", MacOS},    {"FileTheme"},     {"BorderColor", clRed}, {"Text"},
    {"ReadOnly", 1},       {"MaxLength", 12}, {"AutoSelect", 0},      {"CharCase", ecUpperCase},
    {"PasswordChar", '*'}, {"OnChange"},
};

const std::vector<Name> kTrackBar = {
    {"UIStyle", MacOS}, {"FileTheme"},    {"Min", -5},        {"Max", 50},
    {"Position", 4},    {"PageSize", 5},  {"LineSize", 3},    {"Orientation", skVertical},
    {"ShowTick", 0},    {"Frequency", 2}, {"Transparent", 1}, {"SliderImage"},
    {"OnChange"},
};

const std::vector<PublishingClass> kClasses = {
    {"TskButton", Make<TskButton>(80, 27),
     kButton +
         std::vector<Name>{{"Glyph"}, {"Layout", blGlyphTop}, {"Spacing", 7}, {"ResHandle", 5, 0}}},
    {"TskImageButton", Make<TskImageButton>(40, 20),
     // Its pictures are its own: UIStyle always reads FromThemeFile.
     std::vector<Name>{{"UIStyle", MacOS, FromThemeFile}} +
         std::vector<Name>(kButton.begin() + 1, kButton.end()) +
         std::vector<Name>{{"PicNormal"},
                           {"PicMouseOn"},
                           {"PicMouseDown"},
                           {"PicDisabled"},
                           {"Stretch", 1},
                           {"DrawFocused", 1}}},
    {"TskArrowButton", Make<TskArrowButton>(20, 12),
     kButton + std::vector<Name>{{"Arrow", skDown}}},
    {"TskCheckBox", Make<TskCheckBox>(93, 17), kCheckBox},
    {"TskRadioButton", Make<TskRadioButton>(93, 17),
     kCheckBox + std::vector<Name>{{"GroupIndex", 3}}},
    {"TskEdit", Make<TskEdit>(120, 21), kEdit},
    {"TskSpinEdit", Make<TskSpinEdit>(120, 21),
     kEdit + std::vector<Name>{{"MinValue", -3},
                               {"MaxValue", 90},
                               {"Increment", 4},
                               {"EditorEnabled", 0},
                               {"Value", 42}}},
    {"TskSpinButtons",
     Make<TskSpinButtons>(15, 20),
     {{"UIStyle", MacOS}, {"FileTheme"}, {"OnUpClick"}, {"OnDownClick"}}},
    {"TskMemo",
     Make<TskMemo>(200, 120),
     {{"BorderColor", clRed},
      {"UIStyle", MacOS},
      {"FileTheme"},
      {"VScrollBar"},
      {"HScrollBar"},
      {"ScrollBars", ssVertical},
      {"Lines"},
      {"ReadOnly", 1},
      {"WordWrap", 0},
      {"WantReturns", 0},
      {"WantTabs", 1},
      {"Alignment", taRightJustify},
      {"OnChange"}}},
    // A track bar lays the style's bar picture in again at every restyle, its own setter's too.
    {"TskTrackBar", Make<TskTrackBar>(150, 30),
     kTrackBar + std::vector<Name>{{"BarImage", 0, std::nullopt, true}}},
    {"TskScrollTrackBar", Make<TskScrollTrackBar>(150, 30),
     kTrackBar + std::vector<Name>{{"BarImage"}}},
    {"TskScrollBar",
     Make<TskScrollBar>(200, 17),
     {{"UIStyle", MacOS},
      {"FileTheme"},
      {"Min", -5},
      {"Max", 50},
      {"Position", 4},
      {"PageSize", 5},
      {"LargeChange", 6},
      {"SmallChange", 3},
      {"LineButton", 30},
      {"Orientation", skVertical},
      {"Color", clRed},
      {"OnChange"}}},
    {"TskImagePanel",
     Make<TskImagePanel>(60, 40),
     {{"Picture"},
      {"DrawStyle", skStretch},
      {"Transparent", 1},
      {"AutoSize", 1},
      {"Caption"},
      {"Alignment", taLeftJustify},
      {"Font"},
      {"Color", clRed}}},
};

class Published : public SkinFixture, public ::testing::WithParamInterface<PublishingClass> {};

TEST_P(Published, EveryNameIsFoundAndReadsBackAsSet) {
    ShowForm();
    for (const Name& n : GetParam().names) {
        SCOPED_TRACE(n.name);
        // A fresh control for each name, so that no name's setter meets another's value.
        TControl* c = GetParam().make(form_);
        const PropertyInfo* info = GetPropInfo(c, n.name);
        if (!info || !info->Writable()) {
            ADD_FAILURE() << (info ? "read-only" : "not published");
            c->Free();
            continue;
        }
        switch (info->Kind) {
        case tkInteger:
        case tkEnumeration:
            SetOrdProp(c, n.name, n.value);
            EXPECT_EQ(GetOrdProp(c, n.name), n.readsBack.value_or(n.value));
            break;
        case tkString:
            SetStrProp(c, n.name, "Set by name");
            EXPECT_EQ(GetStrProp(c, n.name), "Set by name");
            break;
        case tkClass: {
            auto sample = Samples().find(n.name);
            ASSERT_NE(sample, Samples().end()) << "no sample value";
            TObject* value = sample->second.make(form_);
            SetObjectProp(c, n.name, value);
            Pump();
            if (!n.replaced) {
                EXPECT_TRUE(sample->second.arrived(value, GetObjectProp(c, n.name)));
            }
            break;
        }
        case tkMethod:
            EXPECT_TRUE((EventRoundTrips<TNotifyEvent, TMouseEvent, TMouseMoveEvent, TKeyEvent,
                                         TKeyPressEvent, TDragDropEvent, TDragOverEvent,
                                         TStartDragEvent, TEndDragEvent>(c, n.name)));
            break;
        default:
            ADD_FAILURE() << "unexpected kind";
        }
        Pump();
        c->Free();
    }
}

INSTANTIATE_TEST_SUITE_P(SkinnedControls, Published, ::testing::ValuesIn(kClasses),
                         [](const auto& row) { return std::string(row.param.label); });

// --- what a name set does ------------------------------------------------------------------

class PublishedSetters : public SkinFixture {};

// A value set by name takes the class's own path: its checks, and where it keeps the value.
TEST_F(PublishedSetters, GoThroughTheClassesOwnAccessors) {
    ShowForm();
    int raised = 0;
    TNotifyEvent count = [&](TObject*) { ++raised; };

    auto* bar = Make<TskScrollBar>(200, 17)(form_);
    SetMethodProp(bar, "OnChange", count);
    SetOrdProp(bar, "LargeChange", 7);
    static_cast<TskScrollBar*>(bar)->Track()->SetPosition(3);
    EXPECT_EQ(static_cast<TskScrollBar*>(bar)->Track()->PageSize(), 7);
    EXPECT_EQ(raised, 1) << "the track raises the scroll bar's OnChange";

    auto* box = static_cast<TskCheckBox*>(Make<TskCheckBox>(93, 17)(form_));
    SetMethodProp(box, "OnClick", count);
    SetOrdProp(box, "State", cbChecked);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(raised, 2) << "checking raises OnClick";
    SetOrdProp(box, "State", cbGrayed);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(GetOrdProp(box, "State"), cbUnchecked);

    auto* track = static_cast<TskTrackBar*>(Make<TskTrackBar>(150, 30)(form_));
    SetOrdProp(track, "PageSize", 11);
    EXPECT_EQ(track->PageSize(), 2) << "above Max is refused";

    auto* spin = static_cast<TskSpinEdit*>(Make<TskSpinEdit>(120, 21)(form_));
    spin->SetMinValue(5);
    spin->SetMaxValue(500);
    SetOrdProp(spin, "Value", 600);
    EXPECT_EQ(spin->Text(), "500");

    auto* panel = static_cast<TskImagePanel*>(Make<TskImagePanel>(60, 40)(form_));
    SetObjectProp(panel, "Picture", PictureOf(23, 9));
    SetOrdProp(panel, "AutoSize", 1);
    EXPECT_EQ(panel->Width(), 23);
    EXPECT_EQ(panel->Height(), 9);
}

class PublishedMemo : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        memo_ = CreateComponent<TskMemo>(form_);
        memo_->SetParent(form_);
        memo_->SetBounds(20, 20, 200, 80);
        memo_->SetText("Short line");
        ShowForm();
    }
    // The first and last column of the first line's text (-1, -1: none).
    std::pair<int, int> InkColumns() {
        const COLORREF paper = ColorToRGB(memo_->Color());
        int first = -1, last = -1;
        for (int y = 2; y < 16; ++y)
            for (int x = 2; x < memo_->ClientWidth() - 2; ++x)
                if (WindowPixel(memo_, x, y) != paper) {
                    if (first < 0 || x < first) first = x;
                    last = std::max(last, x);
                }
        return {first, last};
    }
    // Where a left click at a point of the memo puts the caret.
    int CaretAfterClickAt(int x, int y) {
        TPoint p = memo_->ClientToScreen(Point(x, y));
        session_->MovePointer(p.x, p.y);
        session_->PressButton();
        session_->ReleaseButton();
        Pump();
        return memo_->SelStart();
    }
    TskMemo* memo_ = nullptr;
};

// The memo lays each line to the side its Alignment names, and a click finds the character
// drawn under it.
TEST_F(PublishedMemo, AlignmentSetByNameMovesTheTextAndWhatAClickFinds) {
    const int width = memo_->ClientWidth();
    const struct {
        TAlignment alignment;
        std::function<bool(int first, int last)> placed;
    } cases[] = {
        {taLeftJustify, [](int first, int) { return first < 8; }},
        {taRightJustify, [width](int, int last) { return last > width - 8; }},
        {taCenter, [width](int first, int last) { return std::abs(first + last - width) < 8; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        SetOrdProp(memo_, "Alignment", c.alignment);
        EXPECT_EQ(memo_->Alignment(), c.alignment);
        Pump();
        auto [first, last] = InkColumns();
        ASSERT_GE(first, 0);
        EXPECT_TRUE(c.placed(first, last)) << first << ".." << last << " of " << width;
        EXPECT_LE(CaretAfterClickAt(first + 1, 8), 1);
        EXPECT_GE(CaretAfterClickAt(last, 8), 9);
    }
}

} // namespace
