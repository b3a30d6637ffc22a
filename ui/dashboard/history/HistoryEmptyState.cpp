#include "ui/dashboard/history/HistoryEmptyState.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QFont bodyFont()
{
    return viewstyle::systemFont(12);
}

QLabel *bodyLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(bodyFont());
    viewstyle::setTextColor(*label, dashboardpalette::historyHeaderMutedText());
    return label;
}

// The shortcut as a small key with a thin rounded outline.
class HotkeyChip final : public QLabel
{
public:
    HotkeyChip(const QString &hotkey, QWidget *parent)
        : QLabel(hotkey, parent)
    {
        setObjectName(QStringLiteral("historyEmptyHotkey"));
        setFont(viewstyle::systemFont(10, QFont::DemiBold));
        viewstyle::setTextColor(*this, dashboardpalette::contentSecondaryText());
        setContentsMargins(6, 5, 6, 5);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(QPen(dashboardpalette::subtleBorder(), 1));
        painter.drawPath(outline);
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

std::optional<HistoryEmptyState::Segments> HistoryEmptyState::emptyStateHotkeySegments(const QString &body, const QString &hotkey)
{
    const QString key = hotkey.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    const qsizetype at = body.indexOf(key);
    if (at < 0)
        return std::nullopt;
    return Segments{body.left(at).trimmed(), key, body.mid(at + key.size()).trimmed()};
}

HistoryEmptyState::HistoryEmptyState(const QString &homeHotkeyDisplay, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyEmptyState"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedWidth(fixedWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *title = new QLabel(localizedString(QStringLiteral("roda_dashboard_messages_empty_title")), this);
    title->setFont(viewstyle::systemFont(16, QFont::DemiBold));
    viewstyle::setTextColor(*title, dashboardpalette::contentPrimaryText());
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    const QString body = localizedFormat(QStringLiteral("roda_dashboard_messages_empty_body"), {homeHotkeyDisplay});
    const std::optional<Segments> segments = emptyStateHotkeySegments(body, homeHotkeyDisplay);
    if (!segments) {
        auto *text = bodyLabel(body, this);
        text->setObjectName(QStringLiteral("historyEmptyBody"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
    } else {
        auto *line = new QWidget(this);
        line->setObjectName(QStringLiteral("historyEmptyBody"));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addStretch();
        row->addWidget(bodyLabel(segments->prefix, line));
        row->addWidget(new HotkeyChip(segments->hotkey, line));
        row->addWidget(bodyLabel(segments->suffix, line));
        row->addStretch();
        column->addWidget(line);
    }
    adjustSize();
}

#include "moc_HistoryEmptyState.cpp"
