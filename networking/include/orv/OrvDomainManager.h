#pragma once

#include "orv/OrvDomainKey.h"
#include "orv/OrvEnvironment.h"
#include "orv/OrvExport.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

// Base URLs per environment and domain key, and the selected environment. One process-wide
// instance; every operation may be called from any thread. The table lives in memory only.
class ORV_EXPORT OrvDomainManager
{
public:
    enum class MergeStrategy {
        Merge,   // add and overwrite the given pairs, keep the environment's other keys
        Replace, // leave the environment with exactly the given pairs
    };

    using DomainTable = QHash<OrvDomainKey, QString>;

    static OrvDomainManager &shared();

    // Replaces the whole table; the selected environment stays.
    void configure(const QHash<OrvEnvironment, DomainTable> &environments);
    void registerEnvironment(const OrvEnvironment &environment, const DomainTable &config, MergeStrategy mergeStrategy);
    void setEnvironment(const OrvEnvironment &environment);
    OrvEnvironment currentEnvironment() const;

    // The base URL of the key in the current environment; prints why when there is none.
    std::optional<QString> getDomain(const OrvDomainKey &key) const;
    std::optional<QString> getDomain(const OrvDomainKey &key, const OrvEnvironment &environment) const;
    bool isDomainRegistered(const OrvDomainKey &key) const;
    bool isDomainConfigured(const OrvDomainKey &key, const OrvEnvironment &environment) const;
    // Every key once, in ascending order of its raw value.
    QList<OrvDomainKey> allDomainKeys() const;
    std::optional<QHash<OrvEnvironment, QString>> getAllEnvironments(const OrvDomainKey &key) const;
    // One entry per distinct key, absent where the key has no base URL; prints nothing.
    QHash<OrvDomainKey, std::optional<QString>> getMultipleDomains(const QList<OrvDomainKey> &keys) const;
    void removeDomain(const OrvDomainKey &key);
    void clearAllDomains();
    void printAllDomains() const;

    // Replaces the shared instance with a new one, as at process start. For tests only.
    static void resetSharedForTesting();

    ~OrvDomainManager();
    OrvDomainManager(const OrvDomainManager &) = delete;
    OrvDomainManager &operator=(const OrvDomainManager &) = delete;

private:
    OrvDomainManager();
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
