#include "tools/view-gallery/AccountScenes.h"

#include "tools/view-gallery/GalleryWait.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "core/KeychainService.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "platform/MemoryKeychain.h"
#include "platform/testing/RecordingAnalyticsReporter.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/UserDirectory.h"
#include "tools/dev-service/routes/Routes.h"
#include "ui/account/AuthGateView.h"
#include "ui/account/AuthPlainTextField.h"
#include "ui/account/ConsentRow.h"
#include "ui/account/FilledButton.h"
#include "ui/account/PlainTextButton.h"
#include "ui/account/RoundedBox.h"
#include "ui/account/UserAgreementsPromptOverlay.h"
#include "ui/widgets/ManualTimerSource.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>

#include <stdexcept>

namespace {

const QString phone = QString::fromLatin1(devservice::UserDirectory::testPhoneNumber);
const QString code = QString::fromLatin1(devservice::UserDirectory::testVerificationCode);

// What every gate scene shares: the dev service on loopback with the request layer set up
// against it, the user API client and analytics recorded in memory.
class AccountWorld
{
public:
    AccountWorld()
        : m_analytics(
            std::make_shared<UsageAnalyticsService>(UsageAnalyticsService::Configuration{QStringLiteral("view-gallery")},
                                                    m_reporter, RodaLogger(QStringLiteral("analytics"))))
    {
        devservice::installRoutes(m_service);
        if (m_service.listen() == 0)
            throw std::runtime_error("the dev service could not listen on loopback");
        AppConfiguration configuration = AppConfiguration::defaults();
        const QString base = m_service.baseUrl().toString(QUrl::StripTrailingSlash);
        for (const OrvDomainKey &key : AppDomainKey::all)
            configuration.domains[configuration.environment].insert(key, base);
        configuration.documentHost = base;
        m_documentHost = QUrl(base);
        m_analytics->configure(std::nullopt);
        AppNetworkConfig::setupNetwork(m_analytics, configuration);
        m_userService = UserAuthService::create(configuration);
    }

    const QString temporaryPath() const { return m_folder.path(); }
    std::shared_ptr<UserAuthService> userService() const { return m_userService; }
    std::shared_ptr<UsageAnalyticsService> analytics() const { return m_analytics; }
    const QUrl &documentHost() const { return m_documentHost; }

private:
    devservice::DevService m_service;
    RecordingAnalyticsReporter m_reporter;
    std::shared_ptr<UsageAnalyticsService> m_analytics;
    std::shared_ptr<UserAuthService> m_userService;
    QUrl m_documentHost;
    QTemporaryDir m_folder;
};

// One gate scene's own world, as at the first start of the program: an empty keychain, a new
// user-defaults file and a manager that restored nothing.
struct GateWorld
{
    explicit GateWorld(const AccountWorld &world, int number)
        : keychain(keychainBackend, QStringLiteral("com.kesto.agent"))
        , defaults(world.temporaryPath() + QStringLiteral("/defaults-%1.json").arg(number))
        , manager(keychain, defaults, world.userService(), nullptr, RodaLogger(QStringLiteral("auth")), world.analytics(),
                  QStringLiteral("view-gallery-device"), QStringLiteral("pellin"))
    {
    }

    MemoryKeychain keychainBackend;
    KeychainService keychain;
    UserDefaults defaults;
    UserAuthManager manager;
    ManualTimerSource timers;
    RecordingUrlOpener urlOpener;
};

// A gate scene: the gate at its smallest window size, shown, and what the scene does with it.
void addGateScene(SceneRegistry &registry, const std::shared_ptr<AccountWorld> &world, const QString &state,
                  std::function<std::function<void()>(AuthGateView &, GateWorld &)> drive)
{
    registry.add(QStringLiteral("auth-gate"), state, [world, drive = std::move(drive)] {
        static int scenes = 0;
        auto gateWorld = std::make_shared<GateWorld>(*world, ++scenes);
        auto gate = std::make_unique<AuthGateView>(gateWorld->manager, *world->analytics(), gateWorld->urlOpener,
                                                   world->documentHost(), &gateWorld->timers);
        gate->setAnimated(false);
        gate->resize(gate->minimumSize());
        gate->show();
        std::function<void()> afterDrawing = drive(*gate, *gateWorld);
        return GalleryShot{gateWorld, std::move(gate), std::move(afterDrawing)};
    });
}

void type(AuthGateView &gate, const QString &phoneNumber, const QString &verificationCode)
{
    QTest::keyClicks(gate.phoneField(), phoneNumber);
    QTest::keyClicks(gate.codeField(), verificationCode);
}

void addGateScenes(SceneRegistry &registry)
{
    const auto world = std::make_shared<AccountWorld>();
    const auto nothingAfter = std::function<void()>();
    addGateScene(registry, world, QStringLiteral("empty"), [=](AuthGateView &, GateWorld &) { return nothingAfter; });
    addGateScene(registry, world, QStringLiteral("filled"), [=](AuthGateView &gate, GateWorld &) {
        type(gate, phone, code);
        gate.consentRow()->click();
        return nothingAfter;
    });
    addGateScene(registry, world, QStringLiteral("login-disabled"), [=](AuthGateView &gate, GateWorld &) {
        type(gate, phone, code.left(4));
        return nothingAfter;
    });
    addGateScene(registry, world, QStringLiteral("login-enabled"), [=](AuthGateView &gate, GateWorld &) {
        type(gate, phone, code);
        return nothingAfter;
    });
    addGateScene(registry, world, QStringLiteral("sending"), [=](AuthGateView &gate, GateWorld &) {
        QTest::keyClicks(gate.phoneField(), phone);
        gate.sendCodeButton()->click();
        // Drawn while the request is in flight; then it is let end.
        return std::function<void()>([&gate] { waitInGallery([&gate] { return !gate.isSendingCode(); }, "the code request"); });
    });
    addGateScene(registry, world, QStringLiteral("counting-down"), [=](AuthGateView &gate, GateWorld &scene) {
        QTest::keyClicks(gate.phoneField(), phone);
        gate.sendCodeButton()->click();
        waitInGallery([&gate] { return gate.resendCountdown() > 0; }, "the code to be sent");
        scene.timers.advance(std::chrono::seconds(17));
        return nothingAfter;
    });
    addGateScene(registry, world, QStringLiteral("error-shown"), [=](AuthGateView &gate, GateWorld &scene) {
        type(gate, phone, QStringLiteral("999999"));
        gate.consentRow()->click();
        gate.loginButton()->click();
        waitInGallery([&scene] { return scene.manager.state().message.has_value(); }, "the wrong code to be refused");
        return nothingAfter;
    });
    addGateScene(registry, world, QStringLiteral("agreement-prompt"), [=](AuthGateView &gate, GateWorld &) {
        type(gate, phone, code);
        gate.loginButton()->click();
        return nothingAfter;
    });
}

// The field as the gate shows it: in its grey box.
GalleryShot fieldShot(const QString &placeholder, const std::function<void(AuthPlainTextField &)> &drive)
{
    auto box = std::make_unique<RoundedBox>(viewstyle::grey(0.96), 14);
    box->setFixedSize(360, 40);
    auto *field = new AuthPlainTextField(placeholder, 14, viewstyle::grey(0.12), nullptr);
    auto *layout = new QHBoxLayout(box.get());
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(field);
    box->show();
    field->setFocus();
    drive(*field);
    return GalleryShot{nullptr, std::move(box), nullptr};
}

void addFieldScenes(SceneRegistry &registry)
{
    const QString view = QStringLiteral("auth-plain-text-field");
    const QString placeholder = QStringLiteral("请输入手机号");
    registry.add(view, QStringLiteral("empty"), [] { return fieldShot(QString(), [](AuthPlainTextField &) {}); });
    registry.add(view, QStringLiteral("with-placeholder"),
                 [placeholder] { return fieldShot(placeholder, [](AuthPlainTextField &) {}); });
    registry.add(view, QStringLiteral("with-text"), [placeholder] {
        return fieldShot(placeholder, [](AuthPlainTextField &field) { QTest::keyClicks(&field, phone); });
    });
    registry.add(view, QStringLiteral("composing"), [placeholder] {
        return fieldShot(placeholder, [](AuthPlainTextField &field) {
            QTest::keyClicks(&field, QStringLiteral("138"));
            const QString preedit = QStringLiteral("yi san ba");
            QTextCharFormat underline;
            underline.setFontUnderline(true);
            QInputMethodEvent composing(preedit,
                                        {{QInputMethodEvent::TextFormat, 0, int(preedit.size()), underline},
                                         {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}});
            QApplication::sendEvent(&field, &composing);
        });
    });
}

void addOverlayScenes(SceneRegistry &registry)
{
    registry.add(QStringLiteral("user-agreements-overlay"), QStringLiteral("alone"), [] {
        auto opener = std::make_shared<RecordingUrlOpener>();
        auto canvas = std::make_unique<QWidget>();
        canvas->setAutoFillBackground(true);
        QPalette white = canvas->palette();
        white.setColor(QPalette::Window, Qt::white);
        canvas->setPalette(white);
        const QUrl host(QString::fromLatin1(AppConfiguration::defaultServiceURL));
        auto *card = new UserAgreementsPromptOverlay(
            host.resolved(QUrl(QStringLiteral("/web/md2html/index.html?md=vendral_agreement&favicon=vendral"))),
            host.resolved(QUrl(QStringLiteral("/web/md2html/index.html?md=vendral_privacy&favicon=vendral"))), [] {}, [] {},
            *opener);
        auto *layout = new QVBoxLayout(canvas.get());
        layout->setContentsMargins(40, 32, 40, 56);
        layout->addWidget(card, 0, Qt::AlignCenter);
        canvas->show();
        return GalleryShot{opener, std::move(canvas), nullptr};
    });
}

} // namespace

void addAccountScenes(SceneRegistry &registry)
{
    addGateScenes(registry);
    addFieldScenes(registry);
    addOverlayScenes(registry);
}
