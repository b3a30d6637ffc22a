#include "ui/dashboard/dictionary/DictionaryDialogCard.h"

#include "ui/account/FilledButton.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal dialogCornerRadius = 24;
constexpr int closeButtonSide = 32;
constexpr int closeButtonPadding = 16;

class CloseButton final : public QAbstractButton
{
public:
    explicit CloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(closeButtonSide, closeButtonSide);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("dictionaryDialogClose"));
        setAccessibleName(localizedString(QStringLiteral("roda_dashboard_common_close")));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 14-point symbol in its 20-point frame, centred in the button.
        SymbolImage::paint(painter, QStringLiteral("xmark"), QRectF(9, 9, 14, 14), dictionarypalette::grey);
    }
};

} // namespace

DictionaryDialogCard::DictionaryDialogCard(QSize size, QMargins contentPadding, int contentSpacing, std::function<void()> onClose,
                                           QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(contentPadding);
    m_content->setSpacing(contentSpacing);
    auto *close = new CloseButton(this);
    m_close = close;
    close->move(size.width() - closeButtonPadding - closeButtonSide, closeButtonPadding);
    connect(close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
}

QLabel *DictionaryDialogCard::addTitle(const QString &text, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, this);
    label->setFont(viewstyle::systemFont(16, QFont::DemiBold));
    viewstyle::setTextColor(*label, dictionarypalette::title);
    m_content->addWidget(label, 0, alignment);
    return label;
}

QLabel *DictionaryDialogCard::addMessage(const QString &text, const QColor &color, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*label, color);
    m_content->addWidget(label);
    return label;
}

QHBoxLayout *DictionaryDialogCard::addButtonRow()
{
    m_content->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_content->addLayout(row);
    return row;
}

FilledButton *DictionaryDialogCard::makeButton(const char *titleKey, const QColor &titleColor, const QColor &backgroundColor)
{
    auto *button = new FilledButton(localizedString(QString::fromLatin1(titleKey)), backgroundColor, titleColor, 14, this);
    button->setFont(viewstyle::systemFont(14, QFont::Medium));
    button->setFixedHeight(44);
    return button;
}

void DictionaryDialogCard::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // The close button stays above the content the dialog adds after it.
    if (event->added() && m_close && event->child() != m_close)
        m_close->raise();
}

void DictionaryDialogCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), dialogCornerRadius, dialogCornerRadius);
    painter.fillPath(shape, dictionarypalette::white);
    painter.setPen(QPen(dictionarypalette::border, 0.5));
    painter.drawPath(shape);
}

#include "moc_DictionaryDialogCard.cpp"
