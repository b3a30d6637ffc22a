#include "account/GoogleAuthManager.h"
#include "services/AppConfiguration.h"

#include <gtest/gtest.h>

// A Google sign-in comes back on the reversed-client-id scheme; the desktop only hands such a URL
// to the program when the installed desktop entry registers exactly that scheme.
TEST(DesktopEntrySchemeTest, RegistersTheGoogleSchemeOfTheBuiltInClient)
{
    GoogleAuthManager manager;
    manager.setSettings(OAuthSettings{AppConfiguration::defaults().googleClientID, {}, {}});
    EXPECT_EQ(manager.googleRedirectScheme(), QStringLiteral(VENDRAL_DESKTOP_GOOGLE_SCHEME));
}
