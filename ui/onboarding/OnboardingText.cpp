#include "ui/onboarding/OnboardingText.h"

#include "ui/widgets/ViewStyle.h"

QLabel *makeOnboardingLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color, qreal lineSpacing,
                            qreal kerning)
{
    auto *label = new QLabel;
    QFont font = viewstyle::systemFont(size, weight);
    if (kerning != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"line-height: %1px\">%2</div>")
                       .arg(qRound(QFontMetricsF(font).height() + lineSpacing))
                       .arg(text.toHtmlEscaped()));
    viewstyle::setTextColor(*label, color);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}
