#pragma once

#include <QObject>

#include <functional>
#include <memory>

class DashboardWindowState;
class QWidget;

// What other parts of the program put into the dashboard window: its pages, sheets, dialog cards
// and the update prompt. Each builds its view over the window's state; a slot left empty shows
// nothing where its view would be.
struct DashboardSlots
{
    using View = std::function<QWidget *(DashboardWindowState &state, QWidget *parent)>;

    // Pages of the detail pane.
    View homePage;
    View newUserGuide; // in place of the home page while the guide is due
    View dictionaryPage;
    View personaPage;

    // Overlays and sheets.
    View settingsPanel;
    View ledgerSheet;
    View helpSheet;
    View resultFeedbackSheet;

    // Cards of the dialogs layer.
    View historyDeleteCard;
    View clearHistoryCard;
    View batchDeleteCard;
    View dictionaryEditCard;
    View dictionaryDeleteCard;
    View dictionaryUnsavedChangesCard;
    View personaDeleteCard;
    View benefitUpgradePrompt;
    View welcomePrompt;
    View optimizationPlanPrompt;
};

// The self-update prompt as the window shows it: whether a release is presented, whether it is
// forced (which shades the window), and where the card sits.
class DashboardUpdatePromptSlot : public QObject
{
    Q_OBJECT

public:
    enum class Placement {
        bottomLeading,  // prompting or downloading
        bottomTrailing, // failed or succeeded
    };

    using QObject::QObject;

    virtual bool isPresented() const = 0;
    virtual bool isForced() const = 0;
    virtual Placement placement() const = 0;
    virtual QWidget *makePrompt(QWidget *parent) = 0;

Q_SIGNALS:
    void changed();
};
