#include "ui/dashboard/DashboardDialogsContainer.h"

#include "ui/account/UserAgreementsMaskView.h"
#include "ui/dashboard/DashboardAnimation.h"
#include "ui/dashboard/DashboardBackdrop.h"
#include "ui/dashboard/PersonaSaveErrorDialog.h"
#include "ui/dashboard/ViewTransition.h"
#include "ui/widgets/ClickHold.h"
#include "ui/widgets/OverlayPlacement.h"

#include "dashboard/DashboardWindowState.h"

#include "core/Localization.h"

#include <algorithm>

struct DashboardDialogsContainer::LayerRule
{
    Layer layer;
    std::function<bool(const DashboardWindowState &)> isShown;
    // Absent for a layer without a shade of its own.
    std::optional<qreal> backdropDepth;
    qreal cardDepth;
    // What a click on the shade does; none for dialogs that must be answered.
    std::function<void(DashboardWindowState &)> onBackdropClick;
    int maximumWidth; // 0: the card's own width
};

namespace {

using Layer = DashboardDialogsContainer::Layer;

constexpr int cardPadding = 40;

// Dialog cards grow a little as they fade in, the new-user prompts less; shades and the mask only
// fade. They move with the window's usual change.
ViewTransition cardTransition(Layer layer)
{
    if (layer == Layer::newUserMask)
        return ViewTransition::fade();
    return ViewTransition::scaleAndFade(layer > Layer::newUserMask ? 0.98 : 0.92);
}

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

} // namespace

DashboardDialogsContainer::DashboardDialogsContainer(DashboardWindowState &state, DashboardSlots slots, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_slots(std::move(slots))
{
    connect(&m_state, &DashboardWindowState::changed, this, &DashboardDialogsContainer::refresh);
    refresh();
}

const DashboardDialogsContainer::LayerRule &DashboardDialogsContainer::rule(Layer layer) const
{
    static const QList<LayerRule> rules = {
        {Layer::historyDelete, [](const auto &s) { return s.historyMutations.pendingDeleteMessage().has_value(); }, 4, 5,
         [](auto &s) { s.historyMutations.dismissHistoryDeletionDialog(); }, 380},
        {Layer::clearHistory, [](const auto &s) { return s.historyMutations.isPresentingClearHistoryDialog(); }, 4, 5,
         [](auto &s) { s.historyMutations.dismissClearHistoryDialog(); }, 380},
        {Layer::batchDelete, [](const auto &s) { return s.historyMutations.isPresentingBatchDeleteDialog(); }, 4, 5,
         [](auto &s) { s.historyMutations.dismissBatchDeleteDialog(); }, 380},
        {Layer::dictionaryEdit, [](const auto &s) { return s.dictionary.isPresentingEditDialog(); }, 4.5, 5.5, nullptr, 0},
        {Layer::dictionaryDelete, [](const auto &s) { return s.dictionary.pendingDeleteItem().has_value(); }, 4.6, 5.6, nullptr,
         0},
        {Layer::dictionaryUnsavedChanges, [](const auto &s) { return s.dictionary.isPresentingUnsavedChangesDialog(); }, 9, 10,
         [](auto &s) { s.dictionary.cancelExit(); }, 0},
        {Layer::personaSaveError, [](const auto &s) { return s.personas.saveError().has_value(); }, 5, 6,
         [](auto &s) { s.personas.dismissSaveError(); }, PersonaSaveErrorDialog::maximumWidth},
        {Layer::personaDelete, [](const auto &s) { return s.personas.showDeleteConfirmation(); }, 5, 6,
         [](auto &s) { s.personas.cancelDelete(); }, 380},
        {Layer::newUserMask, [](const auto &s) { return s.newUser.isAnyPromptVisible(); }, std::nullopt, 7, nullptr, 0},
        {Layer::benefitUpgrade, [](const auto &s) { return s.newUser.showBenefitUpgradePrompt(); }, std::nullopt, 8, nullptr, 0},
        {Layer::welcome, [](const auto &s) { return s.newUser.showNewUserWelcomePrompt(); }, std::nullopt, 8, nullptr, 0},
        {Layer::optimizationPlan, [](const auto &s) { return s.newUser.showOptimizationPlanPrompt(); }, std::nullopt, 8, nullptr,
         0},
    };
    return rules.at(int(layer));
}

QWidget *DashboardDialogsContainer::makeCard(Layer layer)
{
    const auto fromSlot = [this](const DashboardSlots::View &view) -> QWidget * { return view ? view(m_state, this) : nullptr; };
    switch (layer) {
    case Layer::historyDelete:
        return fromSlot(m_slots.historyDeleteCard);
    case Layer::clearHistory:
        return fromSlot(m_slots.clearHistoryCard);
    case Layer::batchDelete:
        return fromSlot(m_slots.batchDeleteCard);
    case Layer::dictionaryEdit:
        return fromSlot(m_slots.dictionaryEditCard);
    case Layer::dictionaryDelete:
        return fromSlot(m_slots.dictionaryDeleteCard);
    case Layer::dictionaryUnsavedChanges:
        return fromSlot(m_slots.dictionaryUnsavedChangesCard);
    case Layer::personaSaveError:
        return new PersonaSaveErrorDialog(
            text("roda_dashboard_persona_save_error_title"), m_state.personas.saveError().value_or(QString()),
            text("roda_dashboard_common_got_it"), [this] { m_state.personas.dismissSaveError(); }, this);
    case Layer::personaDelete:
        return fromSlot(m_slots.personaDeleteCard);
    case Layer::newUserMask:
        return new UserAgreementsMaskView(this);
    case Layer::benefitUpgrade:
        return fromSlot(m_slots.benefitUpgradePrompt);
    case Layer::welcome:
        return fromSlot(m_slots.welcomePrompt);
    case Layer::optimizationPlan:
        return fromSlot(m_slots.optimizationPlanPrompt);
    }
    return nullptr;
}

void DashboardDialogsContainer::refresh()
{
    struct Element
    {
        qreal depth;
        int order;
        QWidget *widget;
    };
    QList<Element> elements;
    bool cardsChanged = false;
    for (int index = 0; index <= int(Layer::optimizationPlan); ++index) {
        const Layer layer = Layer(index);
        const LayerRule &layerRule = rule(layer);
        Shown &shown = m_shown[layer];
        if (!layerRule.isShown(m_state)) {
            if (shown.card)
                cardsChanged = true;
            // They go later: the click that closed them may still be running in them.
            ViewTransition::fade().dismiss(shown.backdrop, DashboardAnimation::standard());
            cardTransition(layer).dismiss(shown.card, DashboardAnimation::standard());
            m_shown.remove(layer);
            continue;
        }
        if (!shown.card) {
            shown.card = makeCard(layer);
            if (!shown.card) {
                m_shown.remove(layer);
                continue;
            }
            cardsChanged = true;
            if (layerRule.backdropDepth) {
                const auto onClick = layerRule.onBackdropClick;
                shown.backdrop = new DashboardBackdrop(
                    0.22, onClick ? std::function<void()>([this, onClick] { onClick(m_state); }) : std::function<void()>(), this);
                shown.backdrop->show();
                ViewTransition::fade().present(*shown.backdrop, DashboardAnimation::standard());
            }
            shown.card->show();
            place(layer);
            cardTransition(layer).present(*shown.card, DashboardAnimation::standard());
        }
        place(layer);
        if (shown.backdrop)
            elements.append({*layerRule.backdropDepth, 2 * index, shown.backdrop});
        elements.append({layerRule.cardDepth, 2 * index + 1, shown.card});
    }
    std::stable_sort(elements.begin(), elements.end(), [](const Element &a, const Element &b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    for (const Element &element : std::as_const(elements))
        element.widget->raise();
    setAttribute(Qt::WA_TransparentForMouseEvents, m_shown.isEmpty());
    if (cardsChanged && !m_shown.isEmpty())
        holdClicks();
    if (m_clickHold)
        m_clickHold->raise();
}

// A click that brings a dialog, or answers one and brings or uncovers another, is often the first
// of a double click: until the change is shown (it has played, and a double click's second press
// can no longer come) the layer takes the clicks and does nothing with them, so the second never
// acts on the dialog that the first brought.
void DashboardDialogsContainer::holdClicks()
{
    if (m_clickHold) {
        m_clickHold->hide();
        m_clickHold->deleteLater();
    }
    m_clickHold = ClickHold::over(*this, DashboardAnimation::standard().duration);
}

void DashboardDialogsContainer::place(Layer layer)
{
    const Shown &shown = m_shown.value(layer);
    if (shown.backdrop)
        shown.backdrop->setGeometry(rect());
    if (!shown.card)
        return;
    if (layer == Layer::newUserMask) {
        shown.card->setGeometry(rect());
        return;
    }
    // The history, persona and error cards are as wide as their limit and shrink with a narrow
    // window; the others keep their own width.
    const int padding = layer <= Layer::personaDelete ? cardPadding : 0;
    const int limit = rule(layer).maximumWidth;
    shown.card->setGeometry(overlayplacement::centred(*shown.card, rect().marginsRemoved({padding, padding, padding, padding}),
                                                      {limit, 0}, {limit > 0 ? limit : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}));
}

void DashboardDialogsContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        place(it.key());
}

QList<DashboardDialogsContainer::Layer> DashboardDialogsContainer::shownLayers() const
{
    QList<Layer> layers;
    // The children are in stacking order, back first.
    for (QObject *child : children()) {
        for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
            if (it->card == child)
                layers.prepend(it.key());
        }
    }
    return layers;
}

QWidget *DashboardDialogsContainer::card(Layer layer) const
{
    return m_shown.value(layer).card;
}

QWidget *DashboardDialogsContainer::backdrop(Layer layer) const
{
    return m_shown.value(layer).backdrop;
}

#include "moc_DashboardDialogsContainer.cpp"
