#include "platform/linux/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

TEST(ClipboardPasteboardTest, OffersEveryFormatOfTheClipboardAndWritesThemBack)
{
    ClipboardPasteboard pasteboard;
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("你好 hello"));
    mime->setHtml(QStringLiteral("<b>你好</b>"));
    QGuiApplication::clipboard()->setMimeData(mime);

    ASSERT_EQ(pasteboard.itemCount(), 1);
    EXPECT_TRUE(pasteboard.types(0).contains(QStringLiteral("text/plain")));
    EXPECT_TRUE(pasteboard.types(0).contains(QStringLiteral("text/html")));
    EXPECT_EQ(pasteboard.data(0, QStringLiteral("text/plain")), QStringLiteral("你好 hello").toUtf8());
    EXPECT_EQ(pasteboard.data(0, QStringLiteral("image/png")), std::nullopt);

    pasteboard.clear();
    EXPECT_EQ(pasteboard.itemCount(), 0);
    EXPECT_TRUE(pasteboard.writeItems({{{QStringLiteral("text/plain"), QByteArray("back")}}}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("back"));
    EXPECT_FALSE(pasteboard.writeItems({{}}));
}
