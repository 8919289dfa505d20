#include "framework/PublishedControl.h"
#include "framework/Panel.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace {

// A panel that publishes every group, as a skinned control does.
class TPublishingPanel : public TCustomPanel {
    KORVID_CLASS(TPublishingPanel, TCustomPanel)

    static void DeclareProperties(Published<TPublishingPanel>& p) {
        PublishPlacement(p);
        PublishEnabledAndVisible(p);
        PublishColor(p);
        PublishFont(p);
        PublishHints(p);
        PublishPopupMenu(p);
        PublishTabbing(p);
        PublishDragging(p);
        PublishKeyEvents(p);
        PublishUsualEvents(p);
    }
};

class PublishedControlFixture : public test_support::FormFixture {
protected:
    PublishedControlFixture() : FormFixture("Test", 300, 200) {}
    void SetUp() override {
        FormFixture::SetUp();
        panel = CreateComponent<TPublishingPanel>(form_);
        panel->SetParent(form_);
        panel->SetBounds(10, 10, 100, 50);
    }
    TPublishingPanel* panel = nullptr;
};

TEST_F(PublishedControlFixture, EveryNameIsFoundAndWritableByName) {
    for (const char* name :
         {"Align",       "Anchors",        "Constraints",   "Enabled",    "Visible",
          "Color",       "ParentColor",    "Font",          "ParentFont", "Hint",
          "ShowHint",    "ParentShowHint", "PopupMenu",     "TabOrder",   "TabStop",
          "DragCursor",  "DragMode",       "OnDragDrop",    "OnDragOver", "OnEndDrag",
          "OnStartDrag", "OnKeyDown",      "OnKeyPress",    "OnKeyUp",    "OnClick",
          "OnDblClick",  "OnMouseDown",    "OnMouseMove",   "OnMouseUp",  "OnEnter",
          "OnExit",      "OnResize",       "OnContextPopup"}) {
        SCOPED_TRACE(name);
        const PropertyInfo* info = GetPropInfo(panel, name);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->Writable());
    }
}

TEST_F(PublishedControlFixture, ValuesSetByNameReachTheControlsOwnAccessors) {
    SetOrdProp(panel, "Anchors", static_cast<Int64>(TAnchors{akRight, akBottom}.Bits()));
    EXPECT_EQ(panel->Anchors(), (TAnchors{akRight, akBottom}));
    EXPECT_EQ(GetOrdProp(panel, "Anchors"), static_cast<Int64>(TAnchors{akRight, akBottom}.Bits()));

    // Constraints are copied in, and re-applied to the bounds at once.
    auto limits = MakeObject<TSizeConstraints>();
    limits->MinWidth = 150;
    SetObjectProp(panel, "Constraints", limits.get());
    EXPECT_EQ(panel->Constraints()->MinWidth, 150);
    EXPECT_EQ(panel->Width(), 150);

    auto font = MakeObject<TFont>();
    font->SetSize(17);
    SetObjectProp(panel, "Font", font.get());
    EXPECT_EQ(panel->Font()->Size(), 17);
    EXPECT_FALSE(GetOrdProp(panel, "ParentFont"));

    SetOrdProp(panel, "Enabled", 0);
    EXPECT_FALSE(panel->Enabled());
    SetOrdProp(panel, "TabOrder", 0);
    EXPECT_EQ(panel->TabOrder(), 0);
    SetStrProp(panel, "Hint", "a hint");
    EXPECT_EQ(panel->Hint(), "a hint");

    int clicks = 0;
    SetMethodProp<TNotifyEvent>(panel, "OnClick", [&](TObject*) { ++clicks; });
    panel->Click();
    EXPECT_EQ(clicks, 1);
}

} // namespace
