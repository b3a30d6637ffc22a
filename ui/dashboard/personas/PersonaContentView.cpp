#include "ui/dashboard/personas/PersonaContentView.h"

#include "dashboard/DashboardLayout.h"

#include "ui/dashboard/personas/PersonaCapsuleButton.h"
#include "ui/dashboard/personas/PersonaEditorPanelView.h"
#include "ui/dashboard/personas/PersonaHeroCardView.h"
#include "ui/dashboard/personas/PersonaListPanelView.h"
#include "ui/dashboard/personas/PersonaManagementPanelView.h"
#include "ui/dashboard/personas/PersonaViewModel.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "settings/SettingsViewModel.h"

#include "ui/widgets/LanguageFollower.h"

#include <QBoxLayout>
#include <QRegularExpression>

namespace {

constexpr qsizetype summaryLimit = 1000;
constexpr qsizetype shortcutRows = 9;

} // namespace

PersonaContentView::PersonaContentView(PersonaViewModel &viewModel, UsageAnalyticsService *, Padding padding,
                                       QStringList personaIconOptions, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_personaIconOptions(std::move(personaIconOptions))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(qRound(padding.leading), qRound(padding.top), qRound(padding.trailing), 18);
    m_column->setSpacing(24);
    connect(&m_viewModel, &PersonaViewModel::changed, this, &PersonaContentView::refresh);
    // Made again in a new language; what they show lives in the settings model.
    followApplicationLanguage(*this, [this] { build(); });
}

void PersonaContentView::build()
{
    delete m_hero;
    delete m_panel;
    m_hero = new PersonaHeroCardView(this);
    m_panel = new PersonaManagementPanelView(this);
    m_column->addWidget(m_hero);
    m_column->addWidget(m_panel, 1);
    connectActions();
    refresh();
}

void PersonaContentView::connectActions()
{
    SettingsViewModel &model = m_viewModel.settingsViewModel();
    connect(m_hero, &PersonaHeroCardView::createPersonaRequested, this, [&model] { model.beginAddingPersona(); });
    connect(&m_panel->listPanel(), &PersonaListPanelView::activatePersonaRequested, this,
            [&model](const QString &id) { model.selectPersona(id); });
    PersonaEditorPanelView &editor = m_panel->editorPanel();
    connect(&editor, &PersonaEditorPanelView::nameEdited, this,
            [&model](const QString &name) { model.setPersonaEditorName(name); });
    connect(&editor, &PersonaEditorPanelView::symbolChosen, this,
            [&model](const QString &symbol) { model.setPersonaEditorSymbol(symbol); });
    connect(&editor, &PersonaEditorPanelView::styleEdited, this,
            [&model](const QString &style) { model.setPersonaEditorStyle(style); });
    connect(&editor, &PersonaEditorPanelView::saveRequested, this,
            [this] { m_viewModel.savePersonaEdits(m_personaIconOptions); });
    // The confirmation remembers the persona shown now, so that it is the one deleted.
    connect(&editor, &PersonaEditorPanelView::removeRequested, this, [&model] { model.requestPersonaDeletion(); });
}

PersonaConfig PersonaContentView::heroPersona() const
{
    const SettingsViewModel &model = m_viewModel.settingsViewModel();
    if (const auto editing = model.editingPersona())
        return model.personaApplyingEditorFields(*editing);
    return PersonaConfig::builtinPersonas().constFirst();
}

void PersonaContentView::refresh()
{
    const SettingsViewModel &model = m_viewModel.settingsViewModel();
    const PersonaConfig hero = heroPersona();
    m_hero->setPersona(hero, heroSummary(hero));
    const bool shortcutsEnabled = model.personaHotkeySwitchEnabled();
    m_panel->listPanel().setContent(model.savedPersonas(), model.activePersonaID(), [shortcutsEnabled](qsizetype position) {
        return personaShortcutLabel(position, shortcutsEnabled);
    });
    // While a save or a delete runs, the buttons wait for it: one at a time.
    const bool idle = !model.personaOperationInFlight();
    m_panel->editorPanel().setContent({
        .isBuiltin = model.personaEditorIsBuiltin(),
        .canSave = model.canSavePersonaEditor() && idle,
        .canRemove = model.canDeleteActivePersona(),
        .name = model.personaEditorName(),
        .symbol = model.personaEditorSymbol(),
        .style = model.personaEditorStyle(),
        .iconOptions = editorIconOptions(m_personaIconOptions, model.personaEditorSymbol()),
    });
    m_panel->editorPanel().deleteButton().setEnabled(idle);
}

const QStringList &PersonaContentView::standardIconOptions()
{
    static const QStringList options = dashboardlayout::personaIconOptions();
    return options;
}

QString PersonaContentView::heroSummary(const PersonaConfig &persona)
{
    if (persona.statusBarSuffix && !persona.statusBarSuffix->trimmed().isEmpty())
        return persona.statusBarSuffix->trimmed();
    const QString style = persona.styleInstruction.trimmed();
    if (!style.isEmpty())
        return compactSummary(style);
    return localizedString(QStringLiteral("roda_dashboard_persona_summary_placeholder"));
}

QString PersonaContentView::compactSummary(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString joined = text.split(whitespace, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (GraphemeText::count(joined) <= summaryLimit)
        return joined;
    return GraphemeText::prefix(joined, summaryLimit) + QChar(0x2026);
}

std::optional<QString> PersonaContentView::personaShortcutLabel(qsizetype position, bool shortcutsEnabled)
{
    if (!shortcutsEnabled || position < 0 || position >= shortcutRows)
        return std::nullopt;
    return localizedFormat(QStringLiteral("roda_dashboard_persona_shortcut_format"), {int(position + 1)});
}

QStringList PersonaContentView::editorIconOptions(const QStringList &options, const QString &editorSymbol)
{
    QStringList result = options;
    if (!editorSymbol.isEmpty() && !result.contains(editorSymbol))
        result.append(editorSymbol);
    return result;
}

#include "moc_PersonaContentView.cpp"
