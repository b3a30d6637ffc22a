#include "tools/view-gallery/DictionaryScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/DelayedCalls.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryEditing.h"
#include "ui/dashboard/GlobalToastView.h"
#include "ui/dashboard/dictionary/DictionaryColumnContentView.h"
#include "ui/dashboard/dictionary/DictionaryDeleteTermDialogView.h"
#include "ui/dashboard/dictionary/DictionaryEditTermDialogView.h"
#include "ui/dashboard/dictionary/DictionaryInputSectionView.h"
#include "ui/dashboard/dictionary/DictionaryManageSectionView.h"
#include "ui/dashboard/dictionary/DictionaryTermCardView.h"
#include "ui/dashboard/dictionary/DictionaryUnsavedChangesDialogView.h"
#include "ui/settings/HotkeyTooltipState.h"
#include "ui/widgets/RodaMultilineTextView.h"

#include "core/LocalizationManager.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The page's width in the dashboard at its smallest, beside the sidebar.
constexpr QSize dictionaryPageSize(760, 740);

const QStringList savedWords = {
    QStringLiteral("Vendral"),
    QStringLiteral("OrvNetwork"),
    QStringLiteral("你好"),
    QStringLiteral("Café Müller"),
    QStringLiteral("Kubernetes"),
    QStringLiteral("New York"),
    QStringLiteral("A rather long word that will not fit"),
    QStringLiteral("QCoro"),
};

// One page's world: the dashboard's dictionary over services that never answer, its toasts and
// its draft.
struct DictionaryWorld
{
    explicit DictionaryWorld(const QStringList &words, qint64 used, const QString &draftText = {})
    {
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        QList<HotwordReplacement> replacements;
        for (const QString &word : words)
            replacements.append({QUuid::createUuid(), QStringLiteral("srv-") + word, word, word, HotwordSource::manual});
        editing.syncFromSettings(replacements, used, 500);
        draft.setDraftText(draftText);
    }

    DashboardToasts toasts{EventLoopDelayedCalls::shared()};
    DictionaryDraftRuntimeStore draft;
    DictionaryEditing editing{
        {{}, {}, {}, {}, {}, [](const UsageAnalyticsEvent &) {}, [](DictionaryExitAction) {}}, toasts, draft};
};

// Lets the editor measure its text and report its height, as it does on screen.
void settle(QWidget &widget)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QDeadlineTimer deadline(std::chrono::milliseconds(300));
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

GalleryShot pageShot(const QStringList &words, qint64 used, const QString &draftText,
                     const std::function<void(DictionaryColumnContentView &, DictionaryWorld &)> &drive = {})
{
    auto world = std::make_shared<DictionaryWorld>(words, used, draftText);
    auto page = std::make_unique<DictionaryColumnContentView>(world->editing, world->draft, world->toasts);
    page->resize(dictionaryPageSize);
    settle(*page);
    if (drive) {
        drive(*page, *world);
        settle(*page);
    }
    // The dashboard draws its toasts over the page, 20 from the bottom and trailing edges.
    if (const std::optional<GlobalToastPresentation> &toast = world->toasts.dictionaryToastPresentation()) {
        auto *card = new GlobalToastView(*toast, page.get());
        const int height = int(GlobalToastView::heightFor(toast->message));
        card->setGeometry(dictionaryPageSize.width() - int(GlobalToastView::width) - 20,
                          dictionaryPageSize.height() - height - 20, int(GlobalToastView::width), height);
        card->show();
    }
    return {world, std::move(page), {}};
}

GalleryShot dialogShot(std::unique_ptr<QWidget> dialog)
{
    // A grey backdrop shows the card's edge and corners.
    auto canvas = std::make_unique<QWidget>();
    canvas->setAutoFillBackground(true);
    QPalette colours = canvas->palette();
    colours.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));
    canvas->setPalette(colours);
    auto *layout = new QVBoxLayout(canvas.get());
    layout->setContentsMargins(24, 24, 24, 24);
    dialog->setParent(canvas.get());
    layout->addWidget(dialog.release());
    return {nullptr, std::move(canvas), {}};
}

void saveWith(DictionaryColumnContentView &page, const QString &draft)
{
    page.viewModel().setDraftText(draft);
    page.inputSection()->saveDraft();
}

} // namespace

void addDictionaryScenes(SceneRegistry &registry)
{
    const QString page = QStringLiteral("dictionary-page");
    registry.add(page, QStringLiteral("empty"), [] { return pageShot({}, 0, {}); });
    registry.add(page, QStringLiteral("with-terms"), [] { return pageShot(savedWords, 8, QStringLiteral("Vendral\nnihao")); });
    registry.add(page, QStringLiteral("searching-with-results"), [] {
        return pageShot(savedWords, 8, {}, [](DictionaryColumnContentView &view, DictionaryWorld &) {
            view.manageSection()->openSearch();
            view.viewModel().setSearchText(QStringLiteral("ni hao"));
        });
    });
    registry.add(page, QStringLiteral("searching-without-results"), [] {
        return pageShot(savedWords, 8, {}, [](DictionaryColumnContentView &view, DictionaryWorld &) {
            view.manageSection()->openSearch();
            view.viewModel().setSearchText(QStringLiteral("zebra"));
        });
    });
    // The most words the account may hold, scrolled to the end: the cards there are built as the
    // end comes into view.
    registry.add(page, QStringLiteral("many-terms-scrolled-to-end"), [] {
        QStringList words;
        for (int index = 0; index < 500; ++index)
            words.append(savedWords.at(index % savedWords.size()) + QStringLiteral(" %1").arg(index + 1));
        return pageShot(words, 500, {}, [](DictionaryColumnContentView &view, DictionaryWorld &) {
            QScrollBar &scrollBar = *view.scrollArea()->verticalScrollBar();
            scrollBar.setValue(scrollBar.maximum());
        });
    });
    registry.add(page, QStringLiteral("editor-minimum-height"), [] { return pageShot(savedWords, 8, QStringLiteral("one")); });
    registry.add(page, QStringLiteral("editor-maximum-height"), [] {
        QStringList lines;
        for (int line = 1; line <= 16; ++line)
            lines.append(QStringLiteral("word %1").arg(line));
        return pageShot(savedWords, 8, lines.join(QLatin1Char('\n')));
    });
    registry.add(page, QStringLiteral("over-limit-and-too-long"),
                 [] { return pageShot(savedWords, 499, QStringLiteral("alpha\nthis line is far too long for a word")); });
    registry.add(page, QStringLiteral("saving"), [] {
        return pageShot(savedWords, 8, QStringLiteral("alpha\nbeta"),
                        [](DictionaryColumnContentView &view, DictionaryWorld &) { view.viewModel().setSaving(true); });
    });
    registry.add(page, QStringLiteral("toast-invalid-input"), [] {
        return pageShot(savedWords, 8, {},
                        [](DictionaryColumnContentView &view, DictionaryWorld &) { saveWith(view, QStringLiteral("   \n  ")); });
    });
    registry.add(page, QStringLiteral("toast-single-term-too-long"), [] {
        return pageShot(savedWords, 8, {}, [](DictionaryColumnContentView &view, DictionaryWorld &) {
            saveWith(view, QStringLiteral("twenty-one characters"));
        });
    });
    registry.add(page, QStringLiteral("toast-over-limit"), [] {
        return pageShot(savedWords, 499, {}, [](DictionaryColumnContentView &view, DictionaryWorld &) {
            saveWith(view, QStringLiteral("alpha\nbeta"));
        });
    });

    registry.add(QStringLiteral("dictionary-term-card"), QStringLiteral("hovered"), [] {
        auto tooltips = std::make_shared<HotkeyTooltipState>();
        auto card = std::make_unique<DictionaryTermCardView>(
            DictionaryWordItem{QStringLiteral("srv-1"), QStringLiteral("A word long enough to be cut at the end")}, *tooltips,
            [] {}, [] {});
        card->resize(220, DictionaryTermCardView::cardHeight);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(card.get(), &enter);
        settle(*card);
        return GalleryShot{tooltips, std::move(card), {}};
    });

    const auto noAction = [] {};
    registry.add(QStringLiteral("dictionary-delete-dialog"), QStringLiteral("short-word"), [noAction] {
        return dialogShot(
            std::make_unique<DictionaryDeleteTermDialogView>(QStringLiteral("Vendral"), noAction, noAction, noAction));
    });
    registry.add(QStringLiteral("dictionary-delete-dialog"), QStringLiteral("long-word"), [noAction] {
        return dialogShot(std::make_unique<DictionaryDeleteTermDialogView>(
            QStringLiteral("a very long word that goes on and on so that the message needs a second line"), noAction, noAction,
            noAction));
    });
    const auto editDialog = [](const QString &text, bool tooLong) {
        auto dialog = std::make_unique<DictionaryEditTermDialogView>(
            text, DictionaryEditTermDialogView::Actions{[](const QString &) {}, [] {}, [] {}, [] {}});
        dialog->setConfirmEnabled(!tooLong && !text.trimmed().isEmpty());
        dialog->setShowsLengthLimitError(tooLong);
        return dialogShot(std::move(dialog));
    };
    registry.add(QStringLiteral("dictionary-edit-dialog"), QStringLiteral("word"),
                 [editDialog] { return editDialog(QStringLiteral("Vendral"), false); });
    registry.add(QStringLiteral("dictionary-edit-dialog"), QStringLiteral("empty"),
                 [editDialog] { return editDialog({}, false); });
    registry.add(QStringLiteral("dictionary-edit-dialog"), QStringLiteral("too-long"),
                 [editDialog] { return editDialog(QStringLiteral("twenty-one characters"), true); });
    registry.add(QStringLiteral("dictionary-unsaved-dialog"), QStringLiteral("shown"), [noAction] {
        return dialogShot(std::make_unique<DictionaryUnsavedChangesDialogView>(noAction, noAction, noAction));
    });
}
