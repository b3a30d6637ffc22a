#include "ui/overlays/DictationCapsuleView.h"

#include "ui/overlays/CapsuleIndicator.h"
#include "ui/overlays/CapsuleTextFitting.h"
#include "ui/overlays/CapsuleTextLine.h"
#include "ui/overlays/CircleButton.h"
#include "ui/overlays/RecordingStatusPresentation.h"

#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>

namespace {

constexpr int leadingPadding = 14;
constexpr int trailingPadding = 14;
constexpr int handsFreeTrailingPadding = 6;

QColor withAlpha(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

std::optional<CapsuleIndicator::Symbol> indicatorSymbol(const RecordingViewModel &model)
{
    if (const auto warning = RecordingStatusPresentation::warningSymbolName(model))
        return CapsuleIndicator::Symbol{*warning, 10, 14};
    if (const auto persona = RecordingStatusPresentation::personaSymbolName(model))
        return CapsuleIndicator::Symbol{*persona, 11, 16};
    return std::nullopt;
}

} // namespace

DictationCapsuleView::DictationCapsuleView(RecordingViewModel &model, QWidget *parent)
    : GlassCapsule(recordingCapsuleSize, parent)
    , m_model(&model)
    , m_row(new QHBoxLayout(this))
    , m_indicator(new CapsuleIndicator(7, 1, this))
    , m_text(new CapsuleTextLine(capsuleTextFont(), QColor::fromRgbF(1, 1, 1, 0.95f), 0.6, Qt::ElideLeft, this))
{
    QPointer<RecordingViewModel> weakModel(&model);
    m_cancelButton = new CircleButton(
        QStringLiteral("xmark"),
        [weakModel] {
            if (weakModel)
                RecordingStatusPresentation::cancelHandsFree(*weakModel);
        },
        localizedString(QStringLiteral("recording_status_handsfree_cancel_help")), this);
    auto *shadow = new QGraphicsDropShadowEffect(m_indicator);
    shadow->setBlurRadius(8); // a shadow radius of 4, given as Qt's diameter
    shadow->setOffset(0, 2);
    m_indicator->setGraphicsEffect(shadow);
    connect(this, &GlassCapsule::displayedAccentChanged, this, [this, shadow](const QColor &accent) {
        m_indicator->setAccent(accent);
        shadow->setColor(withAlpha(accent, 0.32));
    });
    m_row->setSpacing(9);
    m_row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    m_row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_row->addWidget(m_cancelButton, 0, Qt::AlignVCenter);
    refresh(false);
}

void DictationCapsuleView::refresh(bool animate)
{
    if (!m_model)
        return;
    const RecordingViewModel &model = *m_model;
    const QString preview = RecordingStatusPresentation::previewDisplayText(model);
    CapsuleAnimation animation;
    if (animate && model.status() != m_lastStatus)
        animation = CapsuleAnimation::statusSpring();
    else if (animate && preview != m_lastPreview)
        animation = CapsuleAnimation::previewText();
    m_lastStatus = model.status();
    m_lastPreview = preview;

    setAppearance(RecordingStatusPresentation::accentColor(model), 0.12, animation);
    m_indicator->setSymbol(indicatorSymbol(model));
    m_text->setText(RecordingStatusPresentation::statusText(model), animation);
    const bool handsFree = model.handsFreeActive();
    // The button comes and goes with the capsule's spring, also when the flag changes alone.
    m_cancelButton->setPresent(handsFree, animate ? CapsuleAnimation::statusSpring() : CapsuleAnimation::none());
    m_row->setContentsMargins(glowMargin + leadingPadding, glowMargin,
                              glowMargin + (handsFree ? handsFreeTrailingPadding : trailingPadding), glowMargin);
}

#include "moc_DictationCapsuleView.cpp"
