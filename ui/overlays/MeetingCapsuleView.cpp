#include "ui/overlays/MeetingCapsuleView.h"

#include "ui/overlays/CapsuleIndicator.h"
#include "ui/overlays/CapsuleTextLine.h"
#include "ui/overlays/CircleButton.h"
#include "ui/overlays/HelpModifier.h"
#include "ui/overlays/MeetingCapsulePresentation.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "overlays/RecordingViewModel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 10;
constexpr int spacing = 8;
constexpr int actionButtonSide = 22;
constexpr qreal actionSymbolSize = 12;
constexpr int maximumActions = 4;

// A button of the completed meeting: the action's symbol on a disc in the phase's accent. The
// title is its accessible name; it is not drawn.
class ActionButton : public QAbstractButton
{
public:
    ActionButton(const MeetingAction &action, const QColor &accent, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(action.symbol)
        , m_accent(accent)
    {
        setFixedSize(actionButtonSide, actionButtonSide);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(action.title);
        connect(this, &QAbstractButton::clicked, this, [run = action.action] {
            if (run)
                run();
        });
    }

    void setAccent(const QColor &accent)
    {
        m_accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor disc = m_accent;
        disc.setAlphaF(0.2f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        const QRectF box(rect());
        painter.drawEllipse(box);
        const QPointF half(actionSymbolSize / 2, actionSymbolSize / 2);
        SymbolImage::paint(painter, m_symbol, QRectF(box.center() - half, box.center() + half), QColor::fromRgbF(1, 1, 1, 0.92f));
    }

private:
    QString m_symbol;
    QColor m_accent;
};

} // namespace

MeetingCapsuleView::MeetingCapsuleView(RecordingViewModel &model, QWidget *parent)
    : GlassCapsule(recordingCapsuleSize, parent)
    , m_model(&model)
    , m_statusRow(new QWidget(this))
    , m_actionRow(new QWidget(this))
    , m_actionLayout(new QHBoxLayout(m_actionRow))
    , m_dot(new CapsuleIndicator(7, 0.9, m_statusRow))
    , m_text(new CapsuleTextLine(viewstyle::systemFont(10.5, QFont::DemiBold), QColor::fromRgbF(1, 1, 1, 0.92f), 0.75,
                                 Qt::ElideRight, m_statusRow))
    , m_stopButton(new CircleButton(QStringLiteral("stop.fill"), nullptr, std::nullopt, m_statusRow))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(glowMargin, glowMargin, glowMargin, glowMargin);
    stack->addWidget(m_statusRow);
    stack->addWidget(m_actionRow);

    auto *statusLayout = new QHBoxLayout(m_statusRow);
    statusLayout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    // The gaps are explicit: the text, a flexible space of at least 4 and the button are 8 apart.
    statusLayout->setSpacing(0);
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    statusLayout->addWidget(m_dot, 0, Qt::AlignVCenter);
    statusLayout->addSpacing(spacing);
    statusLayout->addWidget(m_text, 0, Qt::AlignVCenter);
    statusLayout->addSpacerItem(new QSpacerItem(spacing + 4 + spacing, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    statusLayout->addWidget(m_stopButton, 0, Qt::AlignVCenter);

    m_actionLayout->setContentsMargins(0, 0, 0, 0);
    m_actionLayout->setSpacing(spacing);

    connect(this, &GlassCapsule::displayedAccentChanged, this, [this](const QColor &accent) {
        m_dot->setAccent(accent);
        for (QAbstractButton *button : std::as_const(m_actionButtons))
            static_cast<ActionButton *>(button)->setAccent(accent);
    });
    refresh(false);
}

void MeetingCapsuleView::refresh(bool animate)
{
    if (!m_model || !m_model->meetingOverlay())
        return;
    const MeetingOverlayState &overlay = *m_model->meetingOverlay();
    const CapsuleAnimation animation = animate && overlay != m_shown ? CapsuleAnimation::meetingOverlay()
                                                                     : CapsuleAnimation::none();
    m_shown = overlay;
    using namespace MeetingCapsulePresentation;
    setAppearance(meetingAccent(overlay.phase), meetingTintOpacity(overlay.phase), animation);

    const bool completed = overlay.phase == MeetingOverlayState::Phase::completed;
    m_statusRow->setVisible(!completed);
    m_actionRow->setVisible(completed);
    m_text->setText(meetingPhaseText(overlay), animation);
    const std::optional<MeetingAction> stop = meetingStopButton(overlay, *m_model);
    m_stopButton->setAction(stop ? stop->action : nullptr);
    if (stop)
        HelpModifier{stop->title}.apply(*m_stopButton);
    m_stopButton->setPresent(stop.has_value(), animation);
    rebuildActions();
}

void MeetingCapsuleView::rebuildActions()
{
    for (QAbstractButton *button : std::as_const(m_actionButtons)) {
        button->hide();
        button->deleteLater(); // a click on it may still be on its way out
    }
    m_actionButtons.clear();
    while (QLayoutItem *item = m_actionLayout->takeAt(0))
        delete item;
    if (!m_actionRow->isVisibleTo(this))
        return;
    m_actionLayout->addStretch(1);
    const QList<MeetingAction> actions = MeetingCapsulePresentation::meetingActions(*m_model);
    for (const MeetingAction &action : actions.first(std::min<qsizetype>(actions.size(), maximumActions))) {
        auto *button = new ActionButton(action, displayedAccent(), m_actionRow);
        m_actionLayout->addWidget(button, 0, Qt::AlignVCenter);
        m_actionButtons.append(button);
    }
    m_actionLayout->addStretch(1);
}

#include "moc_MeetingCapsuleView.cpp"
