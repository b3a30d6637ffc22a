#include "tools/dev-service/BodyShape.h"
#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devservice {

namespace {

using Type = BodyMember::Type;

const QString writeOffNoticeKey = QStringLiteral("user_write_off_notice");

DevResponse result(bool value)
{
    return DevResponse::envelope(QJsonObject{{QStringLiteral("result"), value}});
}

QJsonObject config(const DevUser &user)
{
    return {{QStringLiteral("vm_init"), true},
            {QStringLiteral("user_manual"), false},
            {QStringLiteral("optimize_data"), 1},
            {QStringLiteral("optimize_palvorin"), user.optimizePalvorin},
            {QStringLiteral("save_vm_data"), 1}};
}

// The person fields nested under "profile", the guest flag and the configuration at the top.
DevResponse profile(DevServiceState &state, const DevRequest &request, const QString &userID)
{
    const QList<BodyMember> shape = {{QStringLiteral("device_id"), Type::String}, {QStringLiteral("source_id"), Type::String}};
    if (const std::optional<QString> mismatch = bodyMismatch(request.jsonBody(), shape))
        return DevResponse::badRequest(*mismatch);
    const DevUser &user = state.users().user(userID);
    QJsonObject person{{QStringLiteral("user_id"), user.userID}, {QStringLiteral("user_name"), user.userName}};
    if (!user.phoneNumber.isEmpty())
        person.insert(QStringLiteral("phone"), user.phoneNumber);
    return DevResponse::envelope(QJsonObject{
        {QStringLiteral("profile"), person},
        {QStringLiteral("is_guest"), false},
        {QStringLiteral("config"), config(user)},
    });
}

DevResponse setProfile(DevServiceState &state, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    const QList<BodyMember> shape = {{QStringLiteral("device_id"), Type::String},
                                     {QStringLiteral("source_id"), Type::String},
                                     {QStringLiteral("user_name"), Type::String}};
    if (const std::optional<QString> mismatch = bodyMismatch(body, shape))
        return DevResponse::badRequest(*mismatch);
    state.users().user(userID).userName = body.value(QStringLiteral("user_name")).toString();
    return result(true);
}

DevResponse setConfig(DevServiceState &state, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = bodyMismatch(body, {{QStringLiteral("optimize_palvorin"), Type::Integer}}))
        return DevResponse::badRequest(*mismatch);
    const int value = body.value(QStringLiteral("optimize_palvorin")).toInt();
    if (value != 1 && value != 2)
        return DevResponse::badRequest(QStringLiteral("optimize_palvorin is neither 1 nor 2"));
    DevUser &user = state.users().user(userID);
    user.optimizePalvorin = value;
    QJsonObject answer = config(user);
    answer.insert(QStringLiteral("result"), true);
    return DevResponse::envelope(answer);
}

// Only the account-deletion notice is known; other keys are left out of the answer.
DevResponse contentResources(const DevRequest &request)
{
    const QJsonObject body = request.jsonBody();
    if (const std::optional<QString> mismatch = bodyMismatch(body, {{QStringLiteral("resource_keys"), Type::StringArray}}))
        return DevResponse::badRequest(*mismatch);
    QJsonArray resources;
    for (const QJsonValue &key : body.value(QStringLiteral("resource_keys")).toArray()) {
        if (key.toString() == writeOffNoticeKey)
            resources.append(QJsonObject{{QStringLiteral("resource_key"), writeOffNoticeKey},
                                         {QStringLiteral("content"), QString::fromUtf8(UserDirectory::writeOffNotice)}});
    }
    return DevResponse::envelope(QJsonObject{{QStringLiteral("resources"), resources}});
}

// Deletes the signed-in account when the tail number is the end of its phone number (result
// false otherwise, and for an account without one); its tokens stop working.
DevResponse writeOff(DevServiceState &state, const DevRequest &request, const QString &userID)
{
    const QJsonObject body = request.jsonBody();
    const QList<BodyMember> shape = {{QStringLiteral("user_id"), Type::String},
                                     {QStringLiteral("tail_number"), Type::String},
                                     {QStringLiteral("version"), Type::Integer},
                                     {QStringLiteral("source_id"), Type::String},
                                     {QStringLiteral("device_id"), Type::String, true}};
    if (const std::optional<QString> mismatch = bodyMismatch(body, shape))
        return DevResponse::badRequest(*mismatch);
    if (body.value(QStringLiteral("user_id")).toString() != userID)
        return DevResponse::businessError(403, QStringLiteral("user_id is not the signed-in user"));
    const QString tail = body.value(QStringLiteral("tail_number")).toString();
    const DevUser *user = state.users().find(userID);
    if (!user || tail.isEmpty() || user->phoneNumber.isEmpty() || !user->phoneNumber.endsWith(tail))
        return result(false);
    state.users().remove(userID);
    state.revokeUser(userID);
    return result(true);
}

// The referral status of the signed-in user: entitlement and activation.
DevResponse status(DevServiceState &state, const QString &userID)
{
    const DevUser &user = state.users().user(userID);
    QJsonObject entitlement{{QStringLiteral("active"), user.entitlementActive}};
    if (user.entitlementExpiresAt)
        entitlement.insert(QStringLiteral("expires_at"), *user.entitlementExpiresAt);
    return DevResponse::envelope(QJsonObject{
        {QStringLiteral("entitlement"), entitlement},
        {QStringLiteral("activation"), QJsonObject{{QStringLiteral("completed"), user.activationCompleted}}},
    });
}

} // namespace

// The signed-in user's account: profile, user name, data-optimisation opt-in, content resources,
// deletion, and the referral status that sign-in reads.
void addAccountRoutes(DevService &service)
{
    const auto route = [&service](const QByteArray &method, const QString &path,
                                  DevResponse (*handler)(DevServiceState &, const DevRequest &, const QString &)) {
        service.addRoute(
            method, path,
            guarded(service, Access::SignedIn, [&service, handler](const DevRequest &request, const QString &userID) {
                return handler(service.state(), request, userID);
            }));
    };
    route("POST", QStringLiteral("/userapi/v1/user-profile"), &profile);
    route("POST", QStringLiteral("/userapi/v1/user/set-profile"), &setProfile);
    route("POST", QStringLiteral("/userapi/v1/user/set-config"), &setConfig);
    route("POST", QStringLiteral("/userapi/v1/user/write-off"), &writeOff);
    route("POST", QStringLiteral("/userapi/v1/user/content-resource"),
          [](DevServiceState &, const DevRequest &request, const QString &) { return contentResources(request); });
    route("GET", QStringLiteral("/agent-asr/app/status"),
          [](DevServiceState &state, const DevRequest &, const QString &userID) { return status(state, userID); });
}

} // namespace devservice
