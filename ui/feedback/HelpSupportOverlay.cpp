#include "ui/feedback/HelpSupportOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int margin = 40;

} // namespace

HelpSupportOverlay::HelpSupportOverlay(QWidget &window, SheetFactory makeSheet)
    : QWidget(&window)
    , m_window(window)
    , m_makeSheet(std::move(makeSheet))
{
    hide();
    m_window.installEventFilter(this);
}

void HelpSupportOverlay::present()
{
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = m_makeSheet(
        [self = QPointer<HelpSupportOverlay>(this)] {
            if (self)
                self->dismiss();
        },
        this);
    layOut();
    const bool wasPresenting = isPresenting();
    show();
    raise();
    m_sheet->show();
    if (!wasPresenting)
        Q_EMIT isPresentingChanged(true);
}

void HelpSupportOverlay::dismiss()
{
    if (!isPresenting())
        return;
    hide();
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    Q_EMIT isPresentingChanged(false);
}

void HelpSupportOverlay::layOut()
{
    setGeometry(m_window.rect());
    if (!m_sheet)
        return;
    const int height = std::min(m_sheet->sizeHint().height(), std::max(0, this->height() - 2 * margin));
    m_sheet->resize(m_sheet->width(), height);
    m_sheet->move((width() - m_sheet->width()) / 2, (this->height() - height) / 2);
}

void HelpSupportOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 56));
}

void HelpSupportOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    dismiss();
}

bool HelpSupportOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Resize)
        layOut();
    return QWidget::eventFilter(watched, event);
}

#include "moc_HelpSupportOverlay.cpp"
