#include "ui/account-panel/AboutCardView.h"

#include "ui/account-panel/AboutLinkRow.h"
#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/AvailableUpdateCardView.h"
#include "ui/account-panel/OptimizationPlanToggleRow.h"
#include "ui/account-panel/PanelCapsule.h"
#include "ui/account-panel/PanelLabel.h"
#include "ui/account-panel/UpdateCheckButton.h"

#include "core/BundleInfo.h"
#include "core/Localization.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace accountpanelpalette;

namespace {

QString aboutText(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

struct LegalDocument
{
    const char *titleKey;
    const char *name;
};

constexpr LegalDocument legalDocuments[] = {
    {"account_panel_about_privacy", "vendral_privacy"},
    {"account_panel_about_terms", "vendral_agreement"},
    {"account_panel_about_third_party_share", "vendral_third_party_share_list"},
    {"account_panel_about_personal_info", "personal_information_list_0107"},
};

// The version text on a grey capsule.
class VersionCapsule final : public QLabel
{
public:
    explicit VersionCapsule(QWidget *parent)
        : QLabel(appVersionDisplayText(), parent)
    {
        setObjectName(QStringLiteral("about-version"));
        setFont(viewstyle::systemFont(14, QFont::DemiBold));
        setContentsMargins(12, 6, 12, 6);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, secondaryText);
        setPalette(colours);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        paintPanelCapsule(painter, rect(), withOpacity(mutedFill, 0.4), std::nullopt);
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

AboutCardView::AboutCardView(UrlOpener &urlOpener, const QUrl &documentHost, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("about-card"));
    m_layout->setContentsMargins(0, 0, 0, 20);
    m_layout->setSpacing(18);
    QLabel *versionTitle = panelLabel(aboutText("account_panel_about_version_section_title"), 15, QFont::DemiBold, primaryText,
                                      this);
    versionTitle->setFixedHeight(22);
    m_layout->addWidget(versionTitle);
    rebuildVersionArea();
    addLinkRows(urlOpener, documentHost);
    m_optimizationPlanRow = new OptimizationPlanToggleRow(this);
    m_layout->addWidget(m_optimizationPlanRow);
    addFilingBlock("account_panel_about_icp_label", {QStringLiteral("account_panel_about_icp_value")}, 8);
    addFilingBlock("account_panel_about_algorithm_label",
                   {QStringLiteral("account_panel_about_algorithm_text_generation"),
                    QStringLiteral("account_panel_about_algorithm_text_to_image"),
                    QStringLiteral("account_panel_about_algorithm_search")},
                   6);
    addFilingBlock("account_panel_about_llm_label", {QStringLiteral("account_panel_about_llm_value")}, 8);
}

QString AboutCardView::documentAddress(const QUrl &documentHost, const QString &document)
{
    QUrl address = documentHost.resolved(QUrl(QStringLiteral("/web/md2html/index.html")));
    address.setQuery(QStringLiteral("md=") + document + QStringLiteral("&favicon=vendral"));
    return address.toString();
}

void AboutCardView::addLinkRows(UrlOpener &urlOpener, const QUrl &documentHost)
{
    for (const LegalDocument &document : legalDocuments) {
        auto *row = new AboutLinkRow(aboutText(document.titleKey),
                                     documentAddress(documentHost, QString::fromLatin1(document.name)), urlOpener, this);
        row->setObjectName(QStringLiteral("about-link-") + QString::fromLatin1(document.name));
        m_layout->addWidget(row);
    }
}

// A filing whose number is not known yet (an empty text) is left out, and a block without any.
void AboutCardView::addFilingBlock(const char *labelKey, const QStringList &valueKeys, int spacing)
{
    QStringList lines;
    for (const QString &key : valueKeys) {
        if (const QString line = localizedString(key).trimmed(); !line.isEmpty())
            lines.append(line);
    }
    if (lines.isEmpty())
        return;
    auto *block = new QVBoxLayout;
    block->setSpacing(spacing);
    block->addWidget(panelLabel(aboutText(labelKey), 15, QFont::DemiBold, primaryText, this, true));
    auto *values = new QVBoxLayout;
    values->setSpacing(4);
    for (const QString &line : std::as_const(lines))
        values->addWidget(panelLabel(line, 14, QFont::Normal, secondaryText, this, true));
    block->addLayout(values);
    m_layout->addLayout(block);
}

void AboutCardView::setReleaseState(const ReleaseState &state)
{
    m_releaseState = state;
    rebuildVersionArea();
}

void AboutCardView::setUpdateCheck(bool isCheckingUpdate, const std::optional<QString> &message)
{
    m_isCheckingUpdate = isCheckingUpdate;
    m_updateCheckMessage = message;
    rebuildVersionArea();
}

bool AboutCardView::isDownloading(const AppReleaseInfo &shown, const ReleaseState &state)
{
    return state.presentedRelease && state.presentedRelease->promptIdentifier() == shown.promptIdentifier()
        && state.updateState.kind == VersionUpdateState::Kind::Downloading;
}

void AboutCardView::rebuildVersionArea()
{
    QWidget *area = nullptr;
    if (const std::optional<AppReleaseInfo> &release = m_releaseState.latestAvailableRelease) {
        auto *card = new AvailableUpdateCardView(*release, m_isCheckingUpdate, isDownloading(*release, m_releaseState), this);
        connect(card, &AvailableUpdateCardView::upgradeRequested, this, &AboutCardView::upgradeRequested);
        area = card;
    } else {
        area = versionRow();
    }
    if (m_versionArea) {
        delete m_layout->replaceWidget(m_versionArea, area);
        m_versionArea->hide();
        m_versionArea->deleteLater();
    } else {
        m_layout->insertWidget(1, area);
    }
    m_versionArea = area;
    area->show();
}

QWidget *AboutCardView::versionRow()
{
    auto *area = new QWidget(this);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new VersionCapsule(area));
    row->addStretch(1);
    auto *check = new UpdateCheckButton(area);
    check->setCheckingUpdate(m_isCheckingUpdate);
    connect(check, &QAbstractButton::clicked, this, [this] {
        if (!m_isCheckingUpdate)
            Q_EMIT checkForUpdatesRequested();
    });
    row->addWidget(check);
    column->addLayout(row);
    if (m_updateCheckMessage) {
        QLabel *message = panelLabel(*m_updateCheckMessage, 12, QFont::Normal, secondaryText, area, true);
        message->setObjectName(QStringLiteral("about-update-message"));
        column->addWidget(message);
    }
    return area;
}

#include "moc_AboutCardView.cpp"
