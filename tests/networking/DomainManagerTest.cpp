#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"

#include "orv/OrvDomainManager.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Strategy = OrvDomainManager::MergeStrategy;

const OrvEnvironment production = OrvEnvironment::production();
const OrvEnvironment testX = OrvEnvironment::test(QStringLiteral("x"));

} // namespace

class DomainManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { OrvDomainManager::resetSharedForTesting(); }
    OrvDomainManager &domains() { return OrvDomainManager::shared(); }
};

TEST_F(DomainManagerTest, StartsInProductionWithAnEmptyTable)
{
    StdoutCapture output;
    EXPECT_EQ(domains().currentEnvironment(), production);
    EXPECT_TRUE(domains().allDomainKeys().isEmpty());
    EXPECT_FALSE(domains().getDomain("userApiKey").has_value());
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("❌ [OrvDomainManager] 未找到域名配置: userApiKey")});
}

TEST_F(DomainManagerTest, EnvironmentsDescribeThemselvesAndCompareByKindAndName)
{
    EXPECT_EQ(OrvEnvironment::develop(QStringLiteral("a")).description(), QStringLiteral("开发环境(a)"));
    EXPECT_EQ(OrvEnvironment::develop(QString()).description(), QStringLiteral("开发环境()"));
    EXPECT_EQ(testX.description(), QStringLiteral("测试环境(x)"));
    EXPECT_EQ(OrvEnvironment::mock().description(), QStringLiteral("Mock环境"));
    EXPECT_EQ(OrvEnvironment::preProduction().description(), QStringLiteral("预生产环境"));
    EXPECT_EQ(production.description(), QStringLiteral("生产环境"));
    EXPECT_EQ(OrvEnvironment::develop(QStringLiteral("a")), OrvEnvironment::develop(QStringLiteral("a")));
    EXPECT_NE(OrvEnvironment::develop(QStringLiteral("a")), OrvEnvironment::develop(QStringLiteral("b")));
    EXPECT_NE(OrvEnvironment::develop(QStringLiteral("a")), OrvEnvironment::test(QStringLiteral("a")));
}

TEST_F(DomainManagerTest, ConfigureReplacesTheTableAndCountsKeys)
{
    StdoutCapture output;
    domains().configure(
        {{production, {{"a", "https://a"}, {"b", "https://b"}}}, {testX, {{"a", "https://ta"}, {"c", "https://tc"}}}});
    domains().configure({{production, {{"d", "https://d"}}}});
    domains().configure({});
    EXPECT_EQ(output.lines(),
              (QStringList{QStringLiteral("🌍 [OrvDomainManager] 已配置所有环境域名，共 3 个域名"),
                           QStringLiteral("🌍 [OrvDomainManager] 已配置所有环境域名，共 1 个域名"),
                           QStringLiteral("🌍 [OrvDomainManager] 已配置所有环境域名，共 0 个域名")}));
    EXPECT_FALSE(domains().isDomainRegistered("d"));
}

TEST_F(DomainManagerTest, LookupInAnotherEnvironmentPrintsOnlyForTheCurrentOne)
{
    domains().configure({{testX, {{"k", "https://t"}}}});
    StdoutCapture output;
    EXPECT_FALSE(domains().getDomain("k").has_value());
    EXPECT_EQ(domains().getDomain("k", testX), QStringLiteral("https://t"));
    EXPECT_FALSE(domains().getDomain("k", OrvEnvironment::test(QStringLiteral("y"))).has_value());
    EXPECT_TRUE(domains().isDomainConfigured("k", testX));
    EXPECT_FALSE(domains().isDomainConfigured("k", production));
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("❌ [OrvDomainManager] 域名 k 在当前环境(生产环境)下未配置")});
}

TEST_F(DomainManagerTest, RegisterEnvironmentMergesOrReplacesOneColumn)
{
    const auto fill = [this] { domains().configure({{production, {{"a", "u0"}, {"b", "ub"}}}, {testX, {{"b", "tb"}}}}); };
    fill();
    domains().registerEnvironment(production, {{"a", "u1"}}, Strategy::Merge);
    EXPECT_EQ(domains().getDomain("a"), QStringLiteral("u1"));
    EXPECT_EQ(domains().getDomain("b"), QStringLiteral("ub"));

    fill();
    StdoutCapture output;
    domains().registerEnvironment(production, {{"a", "u1"}}, Strategy::Replace);
    EXPECT_EQ(domains().getDomain("a"), QStringLiteral("u1"));
    EXPECT_FALSE(domains().isDomainConfigured("b", production));
    EXPECT_EQ(domains().getDomain("b", testX), QStringLiteral("tb")) << "other environments stay";
    EXPECT_EQ(output.lines().first(), QStringLiteral("🌍 [OrvDomainManager] 注册环境配置: 生产环境 (replace)"));

    // Replacing with nothing removes the column and every key that had no other environment.
    domains().registerEnvironment(testX, {}, Strategy::Replace);
    EXPECT_FALSE(domains().isDomainRegistered("b"));
    EXPECT_TRUE(domains().isDomainRegistered("a"));
}

TEST_F(DomainManagerTest, QueriesOverSeveralKeys)
{
    domains().configure(
        {{production, {{"userApiKey", "u"}, {"asrApiKey", "a"}, {"loginApiKey", "l"}}}, {testX, {{"userApiKey", "tu"}}}});
    const QList<OrvDomainKey> expectedOrder{"asrApiKey", "loginApiKey", "userApiKey"};
    EXPECT_EQ(domains().allDomainKeys(), expectedOrder);

    StdoutCapture output;
    const auto many = domains().getMultipleDomains({"userApiKey", "unknown", "userApiKey"});
    EXPECT_EQ(many.size(), 2);
    EXPECT_EQ(many.value("userApiKey"), QStringLiteral("u"));
    ASSERT_TRUE(many.contains("unknown"));
    EXPECT_FALSE(many.value("unknown").has_value());
    EXPECT_TRUE(output.text().isEmpty());

    const auto all = domains().getAllEnvironments("userApiKey");
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 2);
    EXPECT_FALSE(domains().getAllEnvironments("unknown").has_value());
}

TEST_F(DomainManagerTest, RemovalAndClearingPrintEvenWhenThereIsNothing)
{
    StdoutCapture output;
    domains().removeDomain("ghost");
    domains().clearAllDomains();
    domains().setEnvironment(OrvEnvironment::develop(QString()));
    EXPECT_EQ(output.lines(),
              (QStringList{QStringLiteral("🗑️ [OrvDomainManager] 已移除域名配置: ghost"),
                           QStringLiteral("🗑️ [OrvDomainManager] 已清空所有域名配置，共 0 个"),
                           QStringLiteral("🌍 [OrvDomainManager] 环境已切换到: 开发环境()")}));
}

TEST_F(DomainManagerTest, PrintAllDomainsListsTheCurrentUrlFirst)
{
    domains().configure({{production, {{"b", "pb"}}}, {testX, {{"a", "ta"}, {"b", "tb"}}}});
    StdoutCapture output;
    domains().printAllDomains();
    EXPECT_EQ(
        output.lines(),
        (QStringList{QStringLiteral("=== 🌍 [OrvDomainManager] 当前域名配置 ==="), QStringLiteral("当前环境: 生产环境"),
                     QStringLiteral("已注册域名:"), QStringLiteral("  📍 a: 未配置"), QStringLiteral("      测试环境(x): ta"),
                     QStringLiteral("  📍 b: pb"), QStringLiteral("      测试环境(x): tb"), QString(37, QLatin1Char('='))}));
}

TEST_F(DomainManagerTest, ConcurrentReadersAndWritersNeverSeeAHalfWrittenTable)
{
    StdoutCapture quiet;
    std::atomic<bool> torn = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i)
                domains().configure({{production, {{"a", QString::number(t)}, {"b", QString::number(t)}}}});
        });
        threads.emplace_back([this, &torn] {
            for (int i = 0; i < 200; ++i) {
                const auto both = domains().getMultipleDomains({"a", "b"});
                if (both.value("a") != both.value("b"))
                    torn = true;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_FALSE(torn);
}
