#pragma once

#include "ui/dashboard/DashboardSlots.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class DashboardWindowState;

// The one layer of the window's confirmation dialogs and new-user prompts. Every dialog whose
// state says so is shown, each on its shade (a click on the shade cancels where the dialog
// allows it) and ordered by depth: the unsaved-draft question in front, then the new-user
// prompts over their mask, the persona cards, the dictionary cards and the history cards. It
// takes clicks only while something is shown; when a card has come or gone, the clicks that come
// before the change is shown do nothing. The cards of other parts come from their slots; a dialog
// whose slot is empty is not shown.
class DashboardDialogsContainer final : public QWidget
{
    Q_OBJECT

public:
    enum class Layer {
        historyDelete,
        clearHistory,
        batchDelete,
        dictionaryEdit,
        dictionaryDelete,
        dictionaryUnsavedChanges,
        personaSaveError,
        personaDelete,
        newUserMask,
        benefitUpgrade,
        welcome,
        optimizationPlan,
    };

    DashboardDialogsContainer(DashboardWindowState &state, DashboardSlots slots, QWidget *parent = nullptr);

    // The layers shown, front first.
    QList<Layer> shownLayers() const;
    QWidget *card(Layer layer) const;
    QWidget *backdrop(Layer layer) const;
    bool takesClicks() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Shown
    {
        QPointer<QWidget> backdrop;
        QPointer<QWidget> card;
    };
    struct LayerRule;

    void refresh();
    void holdClicks();
    void place(Layer layer);
    QWidget *makeCard(Layer layer);
    const LayerRule &rule(Layer layer) const;

    DashboardWindowState &m_state;
    const DashboardSlots m_slots;
    QHash<Layer, Shown> m_shown;
    QPointer<QWidget> m_clickHold;
};
