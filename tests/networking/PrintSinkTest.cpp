#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"

#include "orv/OrvPrintSink.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// One line the library prints whatever its state, from any thread.
const QString resetLine = QStringLiteral("🔐 [TokenRefreshManager] 刷新状态已重置");

void printOneLine()
{
    OrvTokenRefreshManager::shared().reset();
}

} // namespace

class PrintSinkTest : public ::testing::Test
{
protected:
    void TearDown() override { OrvPrintSink::set({}); }
};

TEST_F(PrintSinkTest, LinesGoToTheChosenSinkAndBackToStandardOutput)
{
    QStringList received;
    StdoutCapture output;
    OrvPrintSink::set([&received](const QString &line) { received.append(line); });
    printOneLine();
    EXPECT_EQ(received, QStringList{resetLine});
    EXPECT_TRUE(output.text().isEmpty()) << "nothing reaches standard output";

    OrvPrintSink::set({});
    printOneLine();
    EXPECT_EQ(received.size(), 1) << "the replaced sink is not called again";
    EXPECT_EQ(output.lines(), QStringList{resetLine});
}

// Lines printed from many threads while the sink is replaced: every line reaches exactly one of
// the sinks, whole, and no sink runs after set() has replaced it. The sinks take no lock of their
// own: the library never calls them at the same time.
TEST_F(PrintSinkTest, ThreadsPrintingWhileTheSinkIsReplacedLoseNoLineAndNeverOverlap)
{
    constexpr int threads = 4;
    constexpr int linesEach = 200;
    constexpr int sinks = 20;
    std::vector<QStringList> received(sinks);
    std::array<std::atomic<bool>, sinks> replaced{};
    int running = 0;
    int overlaps = 0;
    int callsAfterReplacement = 0;
    const auto sinkNumber = [&](int index) {
        return [&, index](const QString &line) {
            overlaps += running++ > 0 ? 1 : 0;
            callsAfterReplacement += replaced[size_t(index)].load() ? 1 : 0;
            received[size_t(index)].append(line);
            --running;
        };
    };

    OrvPrintSink::set(sinkNumber(0));
    std::vector<std::thread> printers;
    for (int t = 0; t < threads; ++t) {
        printers.emplace_back([] {
            for (int i = 0; i < linesEach; ++i)
                printOneLine();
        });
    }
    for (int index = 1; index < sinks; ++index) {
        OrvPrintSink::set(sinkNumber(index));
        replaced[size_t(index - 1)].store(true);
    }
    for (std::thread &printer : printers)
        printer.join();
    OrvPrintSink::set({});

    qsizetype total = 0;
    for (const QStringList &lines : received) {
        total += lines.size();
        EXPECT_EQ(lines.count(resetLine), lines.size()) << "every line arrives whole";
    }
    EXPECT_EQ(total, threads * linesEach);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(callsAfterReplacement, 0);
}
