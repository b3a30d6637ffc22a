// vendral-view-gallery OUTDIR: draws every view of the program in each of its states to one PNG
// file per state, "<view>-<state>.png", on the offscreen platform unless another is chosen.
#include "tools/view-gallery/AccountPanelScenes.h"
#include "tools/view-gallery/AccountPanelSettingsScenes.h"
#include "tools/view-gallery/AccountScenes.h"
#include "tools/view-gallery/CapsuleScenes.h"
#include "tools/view-gallery/DashboardScenes.h"
#include "tools/view-gallery/DictionaryScenes.h"
#include "tools/view-gallery/GalleryRenderer.h"
#include "tools/view-gallery/HandsFreeToastScenes.h"
#include "tools/view-gallery/HelpScenes.h"
#include "tools/view-gallery/HistoryScenes.h"
#include "tools/view-gallery/HomeScenes.h"
#include "tools/view-gallery/HotkeyScenes.h"
#include "tools/view-gallery/NoticeToastScenes.h"
#include "tools/view-gallery/OnboardingScenes.h"
#include "tools/view-gallery/PersonaScenes.h"
#include "tools/view-gallery/ReferralScenes.h"
#include "tools/view-gallery/ResultFeedbackScenes.h"
#include "tools/view-gallery/SceneRegistry.h"
#include "tools/view-gallery/SettingsScenes.h"
#include "tools/view-gallery/ShellScenes.h"
#include "tools/view-gallery/StatusMenuScenes.h"
#include "tools/view-gallery/SymbolScenes.h"
#include "tools/view-gallery/TextControlScenes.h"
#include "tools/view-gallery/UpdateScenes.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        err << "usage: vendral-view-gallery OUTDIR\n";
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        err << "vendral-view-gallery: cannot create " << output.path() << '\n';
        return 1;
    }
    try {
        SceneRegistry registry;
        addAccountScenes(registry);
        addHotkeyScenes(registry);
        addTextControlScenes(registry);
        addSymbolScenes(registry);
        addNoticeToastScenes(registry);
        addHandsFreeToastScenes(registry);
        addCapsuleScenes(registry);
        addStatusMenuScenes(registry);
        addShellScenes(registry);
        addSettingsScenes(registry);
        addUpdateScenes(registry);
        addDashboardScenes(registry);
        addHomeScenes(registry);
        addResultFeedbackScenes(registry);
        addDictionaryScenes(registry);
        addHistoryScenes(registry);
        addReferralScenes(registry);
        addHelpScenes(registry);
        addOnboardingScenes(registry);
        addAccountPanelScenes(registry);
        addPersonaScenes(registry);
        addAccountPanelSettingsScenes(registry);
        QTextStream out(stdout);
        for (const QString &path : GalleryRenderer(output).render(registry.scenes()))
            out << path << '\n';
    } catch (const std::exception &error) {
        err << "vendral-view-gallery: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
