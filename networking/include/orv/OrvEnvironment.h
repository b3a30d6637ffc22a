#pragma once

#include "orv/OrvExport.h"

#include <QHashFunctions>
#include <QString>

// The environment whose base URLs requests go to. Develop and test environments carry a name;
// two environments are equal when kind and name are.
class ORV_EXPORT OrvEnvironment
{
public:
    enum class Kind {
        Develop,
        Test,
        Mock,
        PreProduction,
        Production,
    };

    static OrvEnvironment develop(QString name) { return {Kind::Develop, std::move(name)}; }
    static OrvEnvironment test(QString name) { return {Kind::Test, std::move(name)}; }
    static OrvEnvironment mock() { return {Kind::Mock, {}}; }
    static OrvEnvironment preProduction() { return {Kind::PreProduction, {}}; }
    static OrvEnvironment production() { return {Kind::Production, {}}; }

    Kind kind() const { return m_kind; }
    // The name of a develop or test environment; empty for the others.
    const QString &name() const { return m_name; }
    // The printed form: "开发环境(name)", "测试环境(name)", "Mock环境", "预生产环境", "生产环境".
    QString description() const;

    friend bool operator==(const OrvEnvironment &, const OrvEnvironment &) = default;
    friend size_t qHash(const OrvEnvironment &environment, size_t seed = 0)
    {
        return qHashMulti(seed, int(environment.m_kind), environment.m_name);
    }

private:
    OrvEnvironment(Kind kind, QString name)
        : m_kind(kind)
        , m_name(std::move(name))
    {
    }

    Kind m_kind;
    QString m_name;
};
