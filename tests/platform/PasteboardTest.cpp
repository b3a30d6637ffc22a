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

TEST(ClipboardPasteboardTest, WritesAndReadsPlainTextAndCountsEveryChange)
{
    ClipboardPasteboard pasteboard;
    const int start = pasteboard.changeCount();
    EXPECT_TRUE(pasteboard.writeText(QStringLiteral("你好 👋🏽")));
    EXPECT_EQ(pasteboard.text(), QStringLiteral("你好 👋🏽"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("你好 👋🏽"));
    const int afterWrite = pasteboard.changeCount();
    EXPECT_GT(afterWrite, start);

    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>rich only</b>"));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_GT(pasteboard.changeCount(), afterWrite) << "a write by anyone counts";
    EXPECT_EQ(pasteboard.text(), std::nullopt);
}
