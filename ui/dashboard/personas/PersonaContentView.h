#pragma once

#include "core/PersonaConfig.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class PersonaHeroCardView;
class QVBoxLayout;
class PersonaManagementPanelView;
class PersonaViewModel;
class UsageAnalyticsService;

// The persona page: the current-persona card above the panel with the persona list and the
// editor. It keeps nothing of its own: at every change of the settings model it shows the
// model's personas, the active one and the editor's fields again, and it hands every click and
// edit to the model.
class PersonaContentView final : public QWidget
{
    Q_OBJECT

public:
    struct Padding
    {
        qreal leading = 24;
        qreal trailing = 24;
        qreal top = 20;
    };

    // `viewModel` outlives the page. The page sends no analytics of its own: the settings model
    // does, so `analyticsService` is only handed through.
    PersonaContentView(PersonaViewModel &viewModel, UsageAnalyticsService *analyticsService, Padding padding,
                       QStringList personaIconOptions, QWidget *parent = nullptr);

    PersonaHeroCardView &heroCard() const { return *m_hero; }
    PersonaManagementPanelView &managementPanel() const { return *m_panel; }

    // The symbols the dashboard offers in the editor's grid, in order.
    static const QStringList &standardIconOptions();
    // The card's line under the name: the persona's own short description, else its style on
    // one line, else the placeholder.
    static QString heroSummary(const PersonaConfig &persona);
    // `text` on one line with single spaces, cut to 1000 characters and "…".
    static QString compactSummary(const QString &text);
    // "1" to "9" for the first nine rows while persona shortcuts are on; none otherwise.
    static std::optional<QString> personaShortcutLabel(qsizetype position, bool shortcutsEnabled);
    // The grid's symbols: `options`, and the editor's symbol at the end when it is not among them.
    static QStringList editorIconOptions(const QStringList &options, const QString &editorSymbol);

private:
    // The hero card and the management panel, made again for a new language.
    void build();
    PersonaConfig heroPersona() const;
    void connectActions();
    void refresh();

    PersonaViewModel &m_viewModel;
    const QStringList m_personaIconOptions;
    QVBoxLayout *m_column;
    PersonaHeroCardView *m_hero = nullptr;
    PersonaManagementPanelView *m_panel = nullptr;
};
