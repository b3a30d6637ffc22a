#pragma once

#include "account/UserAuthSession.h"
#include "personas/HotwordServiceRecords.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The signed-in user's hot-word dictionary on the service, as the hot-word sync uses it. Every
// operation fails with the error of the request that failed. The session is the caller's proof
// that someone is signed in; the request carries that user's token.
class UserPreferenceServicing
{
public:
    virtual ~UserPreferenceServicing() = default;

    virtual QCoro::Task<HotwordListSnapshot> fetchHotwords(UserAuthSession session) = 0;
    // Sends the texts as they are, in one request.
    virtual QCoro::Task<HotwordBatchMutationResponse> addHotwords(QStringList texts, UserAuthSession session) = 0;
    virtual QCoro::Task<HotwordSingleMutationResponse> updateHotword(QString id, QString text, UserAuthSession session) = 0;
    virtual QCoro::Task<HotwordDeleteResponse> deleteHotword(QString id, UserAuthSession session) = 0;
};
