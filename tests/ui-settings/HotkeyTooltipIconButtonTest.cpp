#include "ui/settings/HotkeyTooltipIconButton.h"
#include "ui/settings/EditableHotkeyArea.h"
#include "ui/settings/HotkeyTooltipState.h"

#include "core/HotkeyDescriptor.h"

#include <QEnterEvent>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

void enter(QWidget &widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget.mapToGlobal(QPointF(1, 1)));
    QGuiApplication::sendEvent(&widget, &event);
}

void leave(QWidget &widget)
{
    QEvent event(QEvent::Leave);
    QGuiApplication::sendEvent(&widget, &event);
}

} // namespace

// Of two neighbouring buttons, a leave clears only its own tooltip, whichever order the events
// come in; a button without help writes none.
TEST(HotkeyTooltipIconButtonTest, EachButtonClearsOnlyItsOwnTooltip)
{
    HotkeyTooltipState tooltips;
    QWidget page;
    auto *a = new HotkeyTooltipIconButton(QStringLiteral("cancel"), QStringLiteral("xmark"), QStringLiteral("A"),
                                          HotkeyTooltipDirection::right, tooltips, &page);
    auto *b = new HotkeyTooltipIconButton(QStringLiteral("cancel"), QStringLiteral("xmark"), QStringLiteral("B"),
                                          HotkeyTooltipDirection::top, tooltips, &page);
    auto *silent = new HotkeyTooltipIconButton(QStringLiteral("cancel"), QStringLiteral("xmark"), QString(),
                                               HotkeyTooltipDirection::right, tooltips, &page);
    b->move(30, 0);
    silent->move(60, 0);
    page.show();

    enter(*a);
    ASSERT_TRUE(tooltips.tooltip());
    EXPECT_EQ(tooltips.tooltip()->text, QStringLiteral("A"));
    EXPECT_EQ(tooltips.tooltip()->targetRect, QRectF(a->mapToGlobal(QPoint(0, 0)), QSizeF(26, 40)));
    enter(*b);
    leave(*a);
    ASSERT_TRUE(tooltips.tooltip());
    EXPECT_EQ(tooltips.tooltip()->text, QStringLiteral("B"));

    leave(*b);
    EXPECT_FALSE(tooltips.tooltip());
    enter(*silent);
    EXPECT_FALSE(tooltips.tooltip());

    // A button that goes away while its tooltip shows takes it along.
    enter(*a);
    delete a;
    EXPECT_FALSE(tooltips.tooltip());
}

TEST(EditableHotkeyAreaTest, TheIconButtonFollowsTheFieldsState)
{
    HotkeyTooltipState tooltips;
    const QList<HotkeyToken> tokens{HotkeyToken::chip(QStringLiteral("A"))};
    struct Case
    {
        const char *name;
        EditableHotkeyArea::State state;
        bool button;
    };
    const QList<Case> cases{
        {"set, disabling offered", {tokens, false, true, false, {}, true}, true},
        {"set, disabling not offered", {tokens, false, true, false, {}, false}, false},
        {"nothing to show", {{}, false, true, false, {}, true}, false},
        {"switched off", {tokens, false, true, true, {}, true}, false},
        {"recording, even when switched off", {{}, true, true, true, {}, false}, true},
        {"unavailable", {tokens, true, false, false, {}, true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditableHotkeyArea field(tooltips);
        field.setState(c.state);
        EXPECT_EQ(field.iconButton() != nullptr, c.button);
    }
    EXPECT_EQ(HotkeyToken::chip(QStringLiteral("FN")).shownText(), HotkeyDescriptor::fnKey().displayString());
    EXPECT_EQ(HotkeyToken::chip(QStringLiteral("K")).shownText(), QStringLiteral("K"));
}
