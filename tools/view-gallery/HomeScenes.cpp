#include "tools/view-gallery/HomeScenes.h"

#include "tools/view-gallery/DashboardWorld.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "ui/dashboard/home/HomeScrollContentView.h"
#include "ui/dashboard/home/HomeScrollViewContainer.h"

#include "core/LocalizationManager.h"

#include <QLabel>

namespace {

// The detail pane of the window at its smallest size.
constexpr QSize homePageSize{980 - 208, 740};

struct HomeSceneOptions
{
    AppLanguage language = AppLanguage::zhHans;
    bool statsFolded = false;
    QString personaName = QStringLiteral("Default");
};

QWidget *historyStandIn(QWidget *parent)
{
    auto *view = new QLabel(QStringLiteral("history panel"), parent);
    view->setAlignment(Qt::AlignCenter);
    view->setStyleSheet(QStringLiteral("background: #EEF2F8; color: #6E6E73; border: 1px dashed #9AA9C2;"
                                       " border-radius: 16px; font-size: 15px;"));
    view->setFixedHeight(560);
    return view;
}

HomeHeroInputs heroInputs(const HomeSceneOptions &options)
{
    UserAuthSession session;
    session.userID = QStringLiteral("gallery-user");
    session.userName = options.language == AppLanguage::en ? QStringLiteral("Morgan") : QStringLiteral("林小雨");
    PersonaConfig persona;
    persona.id = QStringLiteral("writer");
    persona.name = options.personaName;
    return {{HotkeyDescriptor::fnKey(), HotkeyDescriptor::fnKey().displayString(), HotkeyDescriptor::disabled()},
            {persona},
            persona.id,
            UserAuthState::authenticated(session),
            options.language};
}

void addHomeScene(SceneRegistry &registry, const QString &state, HomeSceneOptions options)
{
    registry.add(QStringLiteral("home-page"), state, [options] {
        auto world = std::make_shared<DashboardWorld>();
        LocalizationManager::shared().setLanguage(options.language);
        world->state->history.refreshHomeStatCardModels({1286, 184300, 9000, 27050});
        world->state->homeScroll.setStatsCollapsed(options.statsFolded);
        auto *content = new HomeScrollContentView(*world->state, &historyStandIn, {});
        content->setHeroInputs(heroInputs(options));
        auto page = std::make_unique<HomeScrollViewContainer>(*world->state, content);
        page->resize(homePageSize);
        return GalleryShot{world, std::move(page), [] { LocalizationManager::shared().setLanguage(AppLanguage::en); }};
    });
}

} // namespace

void addHomeScenes(SceneRegistry &registry)
{
    addHomeScene(registry, QStringLiteral("zh"), {});
    addHomeScene(registry, QStringLiteral("en"), {.language = AppLanguage::en});
    addHomeScene(registry, QStringLiteral("zh-stats-folded"), {.statsFolded = true});
    addHomeScene(registry, QStringLiteral("en-stats-folded"), {.language = AppLanguage::en, .statsFolded = true});
    addHomeScene(registry, QStringLiteral("long-persona-name"),
                 {.language = AppLanguage::en, .personaName = QStringLiteral("Quarterly investor relations letter writer")});
    addHomeScene(registry, QStringLiteral("zh-long-persona-name"),
                 {.personaName = QStringLiteral("季度投资者关系信函与公告撰写助手")});
}
