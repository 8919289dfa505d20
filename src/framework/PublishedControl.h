#pragma once
// The framework's own control properties and events, in the groups that control classes
// publish them in. Each entry goes through the class's own accessor (the one its name finds
// in C, which may hide the framework's), so a class that publishes a group behaves by name
// exactly as in code. A class names the groups it publishes and adds single entries for the
// rest.
#include "framework/Actions.h"
#include "framework/Controls.h"
#include "framework/Menus.h"
#include "framework/WinControl.h"
#include "rtl/Properties.h"

// Anchors, as the bits of its set.
template <class C> void PublishAnchors(Published<C>& p) {
    p.Ordinal(
        "Anchors", [](const C& c) { return static_cast<Int64>(c.Anchors().Bits()); },
        [](C& c, Int64 bits) { c.SetAnchors(TAnchors::FromBits(bits)); });
}

// Align, Anchors and Constraints.
template <class C> void PublishPlacement(Published<C>& p) {
    p.Ordinal("Align", &C::Align, &C::SetAlign);
    PublishAnchors(p);
    p.Object("Constraints", &C::Constraints, &C::SetConstraints);
}

template <class C> void PublishEnabledAndVisible(Published<C>& p) {
    p.Ordinal("Enabled", &C::Enabled, &C::SetEnabled)
        .Ordinal("Visible", &C::Visible, &C::SetVisible);
}

template <class C> void PublishColor(Published<C>& p) {
    p.Ordinal("Color", &C::Color, &C::SetColor)
        .Ordinal("ParentColor", &C::ParentColor, &C::SetParentColor);
}

template <class C> void PublishFont(Published<C>& p) {
    p.Object("Font", &C::Font, &C::SetFont)
        .Ordinal("ParentFont", &C::ParentFont, &C::SetParentFont);
}

// Hint, ShowHint and ParentShowHint.
template <class C> void PublishHints(Published<C>& p) {
    p.Text("Hint", &C::Hint, &C::SetHint)
        .Ordinal("ShowHint", &C::ShowHint, &C::SetShowHint)
        .Ordinal("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint);
}

template <class C> void PublishPopupMenu(Published<C>& p) {
    p.Object("PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
}

template <class C> void PublishTabbing(Published<C>& p) {
    p.Ordinal("TabOrder", &C::TabOrder, &C::SetTabOrder)
        .Ordinal("TabStop", &C::TabStop, &C::SetTabStop);
}

// OnDragDrop, OnDragOver, OnEndDrag and OnStartDrag.
template <class C> void PublishDragEvents(Published<C>& p) {
    p.Event("OnDragDrop", &C::OnDragDrop)
        .Event("OnDragOver", &C::OnDragOver)
        .Event("OnEndDrag", &C::OnEndDrag)
        .Event("OnStartDrag", &C::OnStartDrag);
}

// DragCursor, DragMode and the four drag events.
template <class C> void PublishDragging(Published<C>& p) {
    p.Ordinal("DragCursor", &C::DragCursor, &C::SetDragCursor)
        .Ordinal("DragMode", &C::DragMode, &C::SetDragMode);
    PublishDragEvents(p);
}

// OnClick and OnDblClick.
template <class C> void PublishClickEvents(Published<C>& p) {
    p.Event("OnClick", &C::OnClick).Event("OnDblClick", &C::OnDblClick);
}

// OnMouseDown, OnMouseMove and OnMouseUp.
template <class C> void PublishMouseButtonEvents(Published<C>& p) {
    p.Event("OnMouseDown", &C::OnMouseDown)
        .Event("OnMouseMove", &C::OnMouseMove)
        .Event("OnMouseUp", &C::OnMouseUp);
}

// OnKeyDown, OnKeyPress and OnKeyUp.
template <class C> void PublishKeyEvents(Published<C>& p) {
    p.Event("OnKeyDown", &C::OnKeyDown)
        .Event("OnKeyPress", &C::OnKeyPress)
        .Event("OnKeyUp", &C::OnKeyUp);
}

// The usual events of a windowed control: clicks, mouse, drag, enter and exit, resize and the
// context popup.
template <class C> void PublishUsualEvents(Published<C>& p) {
    PublishClickEvents(p);
    PublishMouseButtonEvents(p);
    PublishDragEvents(p);
    p.Event("OnEnter", &C::OnEnter)
        .Event("OnExit", &C::OnExit)
        .Event("OnResize", &C::OnResize)
        .Event("OnContextPopup", &C::OnContextPopup);
}

// What a panel-based control publishes of the framework's panel: its drag settings, FullRepaint,
// the hints but Hint itself, Enabled and Visible, colour, font, pop-up menu, tabbing and the
// usual events.
template <class C> void PublishPanelProperties(Published<C>& p) {
    p.Ordinal("DragCursor", &C::DragCursor, &C::SetDragCursor)
        .Ordinal("DragMode", &C::DragMode, &C::SetDragMode)
        .Ordinal("FullRepaint", &C::FullRepaint, &C::SetFullRepaint)
        .Ordinal("ShowHint", &C::ShowHint, &C::SetShowHint)
        .Ordinal("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint);
    PublishEnabledAndVisible(p);
    PublishColor(p);
    PublishFont(p);
    PublishPopupMenu(p);
    PublishTabbing(p);
    PublishUsualEvents(p);
}
