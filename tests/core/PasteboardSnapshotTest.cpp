#include "core/PasteboardSnapshot.h"
#include "platform/testing/InMemoryPasteboard.h"

#include <gtest/gtest.h>

TEST(PasteboardSnapshotTest, CapturesEveryTypeThatHasData)
{
    InMemoryPasteboard pasteboard;
    EXPECT_FALSE(PasteboardSnapshot::capture(pasteboard)) << "empty pasteboard";
    pasteboard.setItems({{{{QStringLiteral("text/plain"), std::nullopt}}}});
    EXPECT_FALSE(PasteboardSnapshot::capture(pasteboard)) << "types without data";

    pasteboard.setItems({{{{QStringLiteral("image/png"), std::nullopt}}},
                         {{{QStringLiteral("text/plain"), QByteArray("a")},
                           {QStringLiteral("text/html"), QByteArray("<b>a</b>")},
                           {QStringLiteral("text/plain"), QByteArray("b")}}}});
    const std::optional<PasteboardSnapshot> snapshot = PasteboardSnapshot::capture(pasteboard);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->items.size(), 2);
    EXPECT_TRUE(snapshot->items[0].isEmpty()) << "an item without data is kept, empty";
    EXPECT_EQ(snapshot->items[1].size(), 2);
}

TEST(PasteboardSnapshotTest, RestoresOnlyItemsWithData)
{
    InMemoryPasteboard pasteboard;
    PasteboardSnapshot::restore(pasteboard, PasteboardSnapshot{{{}, {}}});
    EXPECT_EQ(pasteboard.writeCount(), 0);

    PasteboardSnapshot::restore(pasteboard, PasteboardSnapshot{{{}, {{QStringLiteral("text/plain"), QByteArray("你好")}}}});
    EXPECT_EQ(pasteboard.writeCount(), 1);
    ASSERT_EQ(pasteboard.itemCount(), 1);
    EXPECT_EQ(pasteboard.data(0, QStringLiteral("text/plain")), QByteArray("你好"));
}
