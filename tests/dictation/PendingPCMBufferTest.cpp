#include "dictation/PendingPCMBuffer.h"

#include <gtest/gtest.h>

// The audio held while the socket connects stays within 256000 bytes by dropping whole chunks,
// oldest first; the newest chunk always stays, even alone and larger than the limit. Once audio
// was dropped, the buffer says so.
TEST(PendingPCMBuffer, KeepsTheNewestWithinTheLimitAndRemembersACut)
{
    struct Case
    {
        const char *name;
        QList<qsizetype> appended;
        QList<qsizetype> held;
        bool cut;
    };
    const QList<qsizetype> eighty(80, 3200);
    const Case cases[] = {
        {"80 chunks fill it exactly", eighty, eighty, false},
        {"the 81st drops the first", eighty + QList<qsizetype>{3200}, eighty, true},
        {"a small chunk drops one larger old one",
         {50000, 50000, 50000, 50000, 50000, 10000},
         {50000, 50000, 50000, 50000, 10000},
         true},
        {"one chunk above the limit stays alone", {1000, 2000, 300000}, {300000}, true},
        {"one chunk above the limit, nothing before it", {300000}, {300000}, false},
        {"an empty chunk is not held", {1000, 0}, {1000}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PendingPCMBuffer buffer;
        for (qsizetype index = 0; index < c.appended.size(); ++index)
            buffer.bufferPendingPCMChunk(QByteArray(c.appended[index], char('a' + index % 26)));

        QList<qsizetype> held;
        qsizetype bytes = 0;
        for (const QByteArray &chunk : buffer.chunks()) {
            held.append(chunk.size());
            bytes += chunk.size();
        }
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(buffer.bytes(), bytes);
        EXPECT_EQ(buffer.outgrewLimit(), c.cut);
        // The newest chunk is the last one appended, whatever was dropped.
        if (c.appended.last() > 0) {
            EXPECT_EQ(buffer.chunks().last().front(), char('a' + (c.appended.size() - 1) % 26));
        }
    }
}
