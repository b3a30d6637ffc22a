#pragma once

#include <QLatin1String>

// Where the sign-in manager keeps the session and the agreement decision: the tokens as keychain
// items, everything else as user-defaults values. There is no version key; a stored session is
// read back field by field under these names.
namespace UserAuthStorageKeys {

// Keychain items.
inline constexpr QLatin1String accessToken("roda_auth_access_token");
inline constexpr QLatin1String refreshToken("roda_auth_refresh_token");
inline constexpr QLatin1String asrAccessToken("roda_auth_asr_access_token");

// User defaults; instants as seconds since 1970-01-01T00:00:00Z.
inline constexpr QLatin1String accessExpiry("roda_auth_access_expiry");
inline constexpr QLatin1String refreshExpiry("roda_auth_refresh_expiry");
inline constexpr QLatin1String userID("roda_auth_user_id");
inline constexpr QLatin1String deviceID("roda_auth_device_id");
inline constexpr QLatin1String entitlementExpiry("roda_auth_entitlement_expiry");
inline constexpr QLatin1String entitlementActive("roda_auth_entitlement_active");
inline constexpr QLatin1String scopes("roda_auth_scopes");
inline constexpr QLatin1String issuedAt("roda_auth_issued_at");
inline constexpr QLatin1String userName("roda_auth_user_name");
inline constexpr QLatin1String userPhone("roda_auth_user_phone");
inline constexpr QLatin1String firstLogin("roda_auth_first_login");
inline constexpr QLatin1String activationCompleted("roda_auth_activation_completed");
inline constexpr QLatin1String asrAccessExpiry("roda_auth_asr_access_expiry");

// The agreement decision, which outlives the session.
inline constexpr QLatin1String agreementsAccepted("roda_auth_agreements_accepted");
inline constexpr QLatin1String agreementsDeclined("roda_auth_agreements_declined");

} // namespace UserAuthStorageKeys
