#include "ui/onboarding/NewUserHomeGuideView.h"

#include "ui/onboarding/NewUserHomeGuidePage.h"

#include <QResizeEvent>
#include <QtMath>

#include <algorithm>

NewUserHomeGuideView::NewUserHomeGuideView(UrlOpener &urlOpener, const QUrl &guidePage, QWidget *parent)
    : QScrollArea(parent)
    , m_page(new NewUserHomeGuidePage(urlOpener, guidePage))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    viewport()->setPalette(colours);
    viewport()->setAutoFillBackground(true);
    setWidget(m_page);
}

void NewUserHomeGuideView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    const QSize pane = viewport()->size();
    const qreal contentHeight = NewUserHomeGuidePage::metrics(pane.width()).contentHeight;
    m_page->resize(pane.width(), std::max(pane.height(), qCeil(contentHeight)));
}

#include "moc_NewUserHomeGuideView.cpp"
