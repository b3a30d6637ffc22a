#pragma once

#include "tests/support/DevServiceTest.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RunTask.h"

#include "orv/OrvDomainManager.h"
#include "orv/OrvNetworkConfiguration.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvTokenRefreshManager.h"

#include <QJsonObject>

#include <exception>
#include <functional>
#include <ostream>

// Readable QString and QStringList values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << "{ " << list.join(QStringLiteral(" | ")).toStdString() << " }";
}

// The dev service in-process, every library singleton back at its start state, and the domain
// key "api" pointing at the service in the production environment.
class NetworkTest : public DevServiceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Configures the shared manager from a builder filled by `fill`.
    void configure(const std::function<void(OrvNetworkConfiguration::Builder &)> &fill = {});
    OrvNetworkManager &manager() { return OrvNetworkManager::shared(); }
    QString baseUrl() const;
};

// The echo routes' description of a request.
struct Echo
{
    QString method;
    QString path;
    QString rawQuery;
    QJsonObject query;
    QJsonObject headers; // names in lower case
    QString body;

    static Echo fromJson(const QJsonValue &json);
    QJsonObject bodyJson() const;
};

// The error inside an exception_ptr as E, or a test failure.
template<typename E>
E errorAs(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E &typed) {
        return typed;
    } catch (...) {
    }
    ADD_FAILURE() << "the error is not of the expected type";
    throw std::runtime_error("wrong error type");
}
