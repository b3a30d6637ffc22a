#include "ui/account-panel/AvailableUpdateCardView.h"

#include "ui/account-panel/AboutUpdateStatusPill.h"
#include "ui/account-panel/PanelLabel.h"

#include "core/BundleInfo.h"
#include "core/Localization.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor releasePrimaryText(24, 24, 27);
const QColor releaseSecondaryText(110, 110, 115);
const QColor releasePillText(158, 158, 158);
const QColor releaseCardBorder(230, 230, 230);

// A wrapping text with extra room between its lines.
QLabel *releaseText(const QString &text, QFont::Weight weight, const QColor &color, int lineSpacing, QWidget *parent)
{
    QLabel *label = panelLabel(QString(), 12, weight, color, parent, true);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"line-height:%1px; white-space:pre-wrap\">%2</div>")
                       .arg(label->fontMetrics().height() + lineSpacing)
                       .arg(text.toHtmlEscaped()));
    return label;
}

class ReleaseUpgradeButton final : public QPushButton
{
public:
    explicit ReleaseUpgradeButton(QWidget *parent)
        : QPushButton(localizedString(QStringLiteral("account_panel_about_update_button_upgrade_now")), parent)
    {
        setObjectName(QStringLiteral("about-upgrade-now"));
        setFixedSize(72, 28);
        setFont(viewstyle::systemFont(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(41, 41, 41));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        painter.setPen(QColor(250, 250, 250));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

AvailableUpdateCardView::AvailableUpdateCardView(const AppReleaseInfo &release, bool isCheckingUpdate, bool isDownloading,
                                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("about-available-update"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(21, 13, 21, 12);
    header->setSpacing(12);
    QLabel *title = panelLabel(applicationDisplayName() + QLatin1Char(' ') + release.version, 12, QFont::Medium,
                               releasePrimaryText, this);
    title->setMinimumHeight(28);
    header->addWidget(title, 1);
    header->addWidget(statusElement(isCheckingUpdate, isDownloading));
    column->addLayout(header);
    column->addSpacing(1); // the divider, drawn by the card

    auto *notes = new QVBoxLayout;
    notes->setContentsMargins(21, 12, 21, 20);
    notes->setSpacing(12);
    notes->addWidget(releaseText(headline(release), QFont::Medium, releasePrimaryText, 8, this));
    const QStringList cleaned = cleanedNotes(release);
    if (!cleaned.isEmpty()) {
        auto *list = new QVBoxLayout;
        list->setSpacing(12);
        for (const QString &note : cleaned)
            list->addWidget(releaseText(note, QFont::Normal, releaseSecondaryText, 4, this));
        notes->addLayout(list);
    }
    column->addLayout(notes);
}

QWidget *AvailableUpdateCardView::statusElement(bool isCheckingUpdate, bool isDownloading)
{
    if (isCheckingUpdate)
        return new AboutUpdateStatusPill(localizedString(QStringLiteral("account_panel_about_checking_updates_compact")), true,
                                         releasePillText, 102, this);
    if (isDownloading)
        return new AboutUpdateStatusPill(localizedString(QStringLiteral("account_panel_update_button_downloading")), true,
                                         releasePillText, std::nullopt, this);
    auto *upgrade = new ReleaseUpgradeButton(this);
    connect(upgrade, &QPushButton::clicked, this, &AvailableUpdateCardView::upgradeRequested);
    return upgrade;
}

QString AvailableUpdateCardView::headline(const AppReleaseInfo &release)
{
    const QString description = release.description.value_or(QString()).trimmed();
    return description.isEmpty() ? localizedString(QStringLiteral("account_panel_about_update_notes_title")) : description;
}

QStringList AvailableUpdateCardView::cleanedNotes(const AppReleaseInfo &release)
{
    QStringList notes;
    for (const QString &note : release.notes) {
        const QString trimmed = note.trimmed();
        if (!trimmed.isEmpty())
            notes.append(trimmed);
    }
    return notes;
}

QString AvailableUpdateCardView::applicationDisplayName()
{
    if (const auto name = bundleInfoString(QStringLiteral("CFBundleDisplayName"), QStringLiteral("PELLIN_APP_DISPLAY_NAME")))
        return *name;
    return bundleInfoString(QStringLiteral("CFBundleName"), QStringLiteral("PELLIN_APP_NAME")).value_or(QStringLiteral("App"));
}

void AvailableUpdateCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(releaseCardBorder, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, 14, 14);
    // The divider lies in the one-point gap under the header.
    const QLayoutItem *headerItem = layout()->itemAt(0);
    const int y = headerItem->geometry().bottom() + 1;
    painter.fillRect(QRect(0, y, width(), 1), releaseCardBorder);
}

#include "moc_AvailableUpdateCardView.cpp"
