#include "platform/linux/X11SelectionFormats.h"

#include <gtest/gtest.h>

using Wanted = X11SelectionFormats::Wanted;
using ReadScope = Pasteboard::ReadScope;

namespace {

const QString plain = QStringLiteral("text/plain");

} // namespace

// What a read asks of the selection's owner, for the targets that toolkits offer: the text once in
// its best encoding, one picture format, never the protocol's own targets.
TEST(X11SelectionFormatsTest, AsksForTheTextOnceAPictureOnceAndNoProtocolTarget)
{
    const QList<QByteArray> gtkText{"TIMESTAMP",    "TARGETS",     "MULTIPLE",
                                    "SAVE_TARGETS", "UTF8_STRING", "COMPOUND_TEXT",
                                    "TEXT",         "STRING",      "text/plain;charset=utf-8",
                                    "text/plain"};
    const QList<QByteArray> gtkPicture{"TIMESTAMP", "TARGETS",         "image/bmp",  "image/x-bmp", "image/x-icon",
                                       "text/ico",  "application/ico", "image/jpeg", "image/png",   "image/tiff"};
    const struct
    {
        const char *name;
        QList<QByteArray> offered;
        ReadScope scope;
        QList<Wanted> wanted;
    } cases[] = {
        {"a text, its best encoding", gtkText, ReadScope::Everything, {{"UTF8_STRING", plain}}},
        {"a text in ISO 8859-1 only", {"TARGETS", "STRING"}, ReadScope::Text, {{"STRING", plain, true}}},
        {"rich text",
         {"TARGETS", "text/html", "UTF8_STRING", "text/uri-list", "text/html"},
         ReadScope::Everything,
         {{"UTF8_STRING", plain},
          {"text/html", QStringLiteral("text/html")},
          {"text/uri-list", QStringLiteral("text/uri-list")}}},
        {"rich text, for its text", {"TARGETS", "text/html", "UTF8_STRING"}, ReadScope::Text, {{"UTF8_STRING", plain}}},
        {"a password manager's copy",
         {"UTF8_STRING", "x-kde-passwordManagerHint"},
         ReadScope::Text,
         {{"UTF8_STRING", plain}, {"x-kde-passwordManagerHint", QStringLiteral("x-kde-passwordManagerHint")}}},
        {"a picture in a dozen formats, as PNG", gtkPicture, ReadScope::Everything, {{"image/png", QStringLiteral("image/png")}}},
        {"a picture without PNG, its first format",
         {"TARGETS", "application/x-qt-image", "image/jpeg", "image/bmp"},
         ReadScope::Everything,
         {{"image/jpeg", QStringLiteral("image/jpeg")}}},
        {"a picture, for its text", gtkPicture, ReadScope::Text, {}},
        {"nothing usable", {"TARGETS", "PIXMAP"}, ReadScope::Everything, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(X11SelectionFormats::choose(c.offered, c.scope), c.wanted);
    }
}
