#include "orv/OrvDomainManager.h"

#include "OrvPrint.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

using orv::detail::print;

// Reads take the shared side of the lock and never wait for each other; the rare writes are
// exclusive. No operation calls another public one while holding the lock, so none can wait for
// itself.
struct OrvDomainManager::Private
{
    mutable std::shared_mutex lock;
    OrvEnvironment currentEnvironment = OrvEnvironment::production();
    QHash<QString, QHash<OrvEnvironment, QString>> domainMapping;

    std::optional<QString> lookup(const OrvDomainKey &key, const OrvEnvironment &environment) const
    {
        const auto entry = domainMapping.constFind(key.rawValue());
        if (entry == domainMapping.cend())
            return std::nullopt;
        const auto url = entry->constFind(environment);
        if (url == entry->cend())
            return std::nullopt;
        return *url;
    }

    QStringList sortedKeys() const
    {
        QStringList keys = domainMapping.keys();
        std::stable_sort(keys.begin(), keys.end());
        return keys;
    }
};

OrvDomainManager::OrvDomainManager()
    : d(std::make_unique<Private>())
{
    print(QStringLiteral("🌍 [OrvDomainManager] 初始化完成"));
}

OrvDomainManager::~OrvDomainManager() = default;

OrvDomainManager &OrvDomainManager::shared()
{
    static OrvDomainManager instance;
    return instance;
}

void OrvDomainManager::resetSharedForTesting()
{
    OrvDomainManager &manager = shared();
    std::unique_lock guard(manager.d->lock);
    manager.d->currentEnvironment = OrvEnvironment::production();
    manager.d->domainMapping.clear();
    print(QStringLiteral("🌍 [OrvDomainManager] 初始化完成"));
}

void OrvDomainManager::configure(const QHash<OrvEnvironment, DomainTable> &environments)
{
    QHash<QString, QHash<OrvEnvironment, QString>> table;
    for (auto environment = environments.cbegin(); environment != environments.cend(); ++environment) {
        for (auto entry = environment->cbegin(); entry != environment->cend(); ++entry)
            table[entry.key().rawValue()].insert(environment.key(), entry.value());
    }
    qsizetype count = 0;
    {
        std::unique_lock guard(d->lock);
        d->domainMapping = std::move(table);
        count = d->domainMapping.size();
    }
    print(QStringLiteral("🌍 [OrvDomainManager] 已配置所有环境域名，共 %1 个域名").arg(count));
}

void OrvDomainManager::registerEnvironment(const OrvEnvironment &environment, const DomainTable &config,
                                           MergeStrategy mergeStrategy)
{
    {
        std::unique_lock guard(d->lock);
        if (mergeStrategy == MergeStrategy::Replace) {
            for (auto entry = d->domainMapping.begin(); entry != d->domainMapping.end();) {
                entry->remove(environment);
                entry = entry->isEmpty() ? d->domainMapping.erase(entry) : std::next(entry);
            }
        }
        for (auto entry = config.cbegin(); entry != config.cend(); ++entry)
            d->domainMapping[entry.key().rawValue()].insert(environment, entry.value());
    }
    const QString strategy = mergeStrategy == MergeStrategy::Merge ? QStringLiteral("merge") : QStringLiteral("replace");
    print(QStringLiteral("🌍 [OrvDomainManager] 注册环境配置: %1 (%2)").arg(environment.description(), strategy));
}

void OrvDomainManager::setEnvironment(const OrvEnvironment &environment)
{
    {
        std::unique_lock guard(d->lock);
        d->currentEnvironment = environment;
    }
    print(QStringLiteral("🌍 [OrvDomainManager] 环境已切换到: ") + environment.description());
}

OrvEnvironment OrvDomainManager::currentEnvironment() const
{
    std::shared_lock guard(d->lock);
    return d->currentEnvironment;
}

std::optional<QString> OrvDomainManager::getDomain(const OrvDomainKey &key) const
{
    std::shared_lock guard(d->lock);
    if (auto url = d->lookup(key, d->currentEnvironment))
        return url;
    if (d->domainMapping.contains(key.rawValue())) {
        print(QStringLiteral("❌ [OrvDomainManager] 域名 %1 在当前环境(%2)下未配置")
                  .arg(key.rawValue(), d->currentEnvironment.description()));
    } else {
        print(QStringLiteral("❌ [OrvDomainManager] 未找到域名配置: ") + key.rawValue());
    }
    return std::nullopt;
}

std::optional<QString> OrvDomainManager::getDomain(const OrvDomainKey &key, const OrvEnvironment &environment) const
{
    std::shared_lock guard(d->lock);
    return d->lookup(key, environment);
}

bool OrvDomainManager::isDomainRegistered(const OrvDomainKey &key) const
{
    std::shared_lock guard(d->lock);
    return d->domainMapping.contains(key.rawValue());
}

bool OrvDomainManager::isDomainConfigured(const OrvDomainKey &key, const OrvEnvironment &environment) const
{
    std::shared_lock guard(d->lock);
    return d->lookup(key, environment).has_value();
}

QList<OrvDomainKey> OrvDomainManager::allDomainKeys() const
{
    QStringList keys;
    {
        std::shared_lock guard(d->lock);
        keys = d->sortedKeys();
    }
    QList<OrvDomainKey> result;
    result.reserve(keys.size());
    for (const QString &key : keys)
        result.append(OrvDomainKey(key));
    return result;
}

std::optional<QHash<OrvEnvironment, QString>> OrvDomainManager::getAllEnvironments(const OrvDomainKey &key) const
{
    std::shared_lock guard(d->lock);
    const auto entry = d->domainMapping.constFind(key.rawValue());
    if (entry == d->domainMapping.cend())
        return std::nullopt;
    return *entry;
}

QHash<OrvDomainKey, std::optional<QString>> OrvDomainManager::getMultipleDomains(const QList<OrvDomainKey> &keys) const
{
    QHash<OrvDomainKey, std::optional<QString>> result;
    std::shared_lock guard(d->lock);
    for (const OrvDomainKey &key : keys)
        result.insert(key, d->lookup(key, d->currentEnvironment));
    return result;
}

void OrvDomainManager::removeDomain(const OrvDomainKey &key)
{
    {
        std::unique_lock guard(d->lock);
        d->domainMapping.remove(key.rawValue());
    }
    print(QStringLiteral("🗑️ [OrvDomainManager] 已移除域名配置: ") + key.rawValue());
}

void OrvDomainManager::clearAllDomains()
{
    qsizetype count = 0;
    {
        std::unique_lock guard(d->lock);
        count = d->domainMapping.size();
        d->domainMapping.clear();
    }
    print(QStringLiteral("🗑️ [OrvDomainManager] 已清空所有域名配置，共 %1 个").arg(count));
}

void OrvDomainManager::printAllDomains() const
{
    QStringList lines{QStringLiteral("=== 🌍 [OrvDomainManager] 当前域名配置 ===")};
    {
        std::shared_lock guard(d->lock);
        lines.append(QStringLiteral("当前环境: ") + d->currentEnvironment.description());
        lines.append(QStringLiteral("已注册域名:"));
        if (d->domainMapping.isEmpty())
            lines.append(QStringLiteral("  无域名配置"));
        for (const QString &key : d->sortedKeys()) {
            // value(): operator[] may write, which readers holding the shared lock must not.
            const auto urls = d->domainMapping.value(key);
            lines.append(QStringLiteral("  📍 %1: %2").arg(key, urls.value(d->currentEnvironment, QStringLiteral("未配置"))));
            for (auto url = urls.cbegin(); url != urls.cend(); ++url) {
                if (url.key() != d->currentEnvironment)
                    lines.append(QStringLiteral("      %1: %2").arg(url.key().description(), url.value()));
            }
        }
    }
    lines.append(QString(37, QLatin1Char('=')));
    for (const QString &line : lines)
        print(line);
}
