#include "orv/OrvEnvironment.h"

QString OrvEnvironment::description() const
{
    switch (m_kind) {
    case Kind::Develop:
        return QStringLiteral("开发环境(") + m_name + QLatin1Char(')');
    case Kind::Test:
        return QStringLiteral("测试环境(") + m_name + QLatin1Char(')');
    case Kind::Mock:
        return QStringLiteral("Mock环境");
    case Kind::PreProduction:
        return QStringLiteral("预生产环境");
    case Kind::Production:
        return QStringLiteral("生产环境");
    }
    return {};
}
