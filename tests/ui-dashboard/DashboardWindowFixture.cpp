#include "tests/ui-dashboard/DashboardWindowFixture.h"

#include "async/Error.h"
#include "core/LocalizationManager.h"

#include <QFontMetrics>

namespace {

template<typename T>
QCoro::Task<T> ready(T value)
{
    co_return value;
}

QCoro::Task<void> done()
{
    co_return;
}

QCoro::Task<void> refusedName(QString)
{
    throw async::Error(QStringLiteral("test"), 1, QStringLiteral("That name is taken."));
    co_return;
}

// Like the real sheets and cards, a stand-in asks for less room than its minimum size, which Qt
// holds it to whatever geometry it is given.
class StandIn final : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return fontMetrics().size(0, text()) + QSize(24, 24); }
};

} // namespace

DashboardWindowFixture::DashboardWindowFixture()
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    const auto track = [this](const UsageAnalyticsEvent &event) { events.append(event.name()); };
    DashboardWindowState::Services services{
        .navigation = {track, [] { return std::optional<QString>(); }, [] {}},
        .history = {[](QUuid) { return ready(true); }, [] { return ready(true); }, [](QList<QUuid>) { return ready(true); },
                    track},
        .feedback = {[this](const QUuid &historyID) {
                         return offersResultFeedback ? std::optional(ResultFeedbackContext{.historyID = historyID})
                                                     : std::nullopt;
                     },
                     [] { return ready(ResultFeedbackFlow::Diagnostics()); },
                     [](ResultFeedbackContext, QString, std::optional<QString>, std::optional<ResultFeedbackFlow::Diagnostics>) {
                         return ready(ResultFeedbackFlow::Outcome());
                     }},
        .dictionary = {{}, {}, {}, {}, {}, track, [](DictionaryExitAction) {}},
        .newUser = {[this] { return authState; }, &refusedName, [](bool) { return ready(true); },
                    [] { return std::optional<FissionStatus>(); }, track},
        .actions = {[this] { return authState; }, [](bool) { return done(); }, [](bool) { return done(); },
                    [] {
                        return PermissionStates{true, true, false};
                    },
                    [] { return DashboardStateActions::Hotwords(); }},
        .removeActivePersona = {},
        .calendar = {},
        .uptime = {},
    };
    state = std::make_unique<DashboardWindowState>(std::move(services), clock, draft, defaults);
}

DashboardSlots::View DashboardWindowFixture::standIn(const QString &name, QSize size)
{
    return [name, size](DashboardWindowState &, QWidget *parent) -> QWidget * {
        auto *view = new StandIn(name, parent);
        view->setObjectName(name);
        view->setAlignment(Qt::AlignCenter);
        view->setStyleSheet(QStringLiteral("background: #DDE6F5; border: 1px solid #9AA9C2; border-radius: 12px;"));
        view->setMinimumSize(size);
        return view;
    };
}

DashboardSlots DashboardWindowFixture::standInSlots()
{
    DashboardSlots slots;
    slots.homePage = standIn(QStringLiteral("home"));
    slots.newUserGuide = standIn(QStringLiteral("guide"));
    slots.dictionaryPage = standIn(QStringLiteral("dictionary"));
    slots.personaPage = standIn(QStringLiteral("personas"));
    slots.settingsPanel = standIn(QStringLiteral("settings panel"), {760, 580});
    slots.ledgerSheet = standIn(QStringLiteral("ledger"), {480, 560});
    slots.helpSheet = standIn(QStringLiteral("help"), {560, 480});
    slots.resultFeedbackSheet = standIn(QStringLiteral("result feedback"), {520, 420});
    slots.historyDeleteCard = standIn(QStringLiteral("delete record"), {380, 180});
    slots.clearHistoryCard = standIn(QStringLiteral("clear history"), {380, 180});
    slots.batchDeleteCard = standIn(QStringLiteral("batch delete"), {380, 180});
    slots.dictionaryEditCard = standIn(QStringLiteral("edit word"), {420, 240});
    slots.dictionaryDeleteCard = standIn(QStringLiteral("delete word"), {400, 200});
    slots.dictionaryUnsavedChangesCard = standIn(QStringLiteral("unsaved draft"), {400, 200});
    slots.personaDeleteCard = standIn(QStringLiteral("delete persona"), {380, 180});
    slots.benefitUpgradePrompt = standIn(QStringLiteral("benefit upgrade"), {440, 360});
    slots.welcomePrompt = standIn(QStringLiteral("welcome"), {440, 420});
    slots.optimizationPlanPrompt = standIn(QStringLiteral("optimisation plan"), {420, 300});
    return slots;
}
