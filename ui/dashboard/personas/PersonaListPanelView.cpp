#include "ui/dashboard/personas/PersonaListPanelView.h"

#include "ui/dashboard/personas/PersonaListRowView.h"
#include "ui/dashboard/personas/PersonaPalette.h"
#include "ui/widgets/RodaTintedScroller.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

PersonaListPanelView::PersonaListPanelView(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(fixedWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *title = new QLabel(localizedString(QStringLiteral("roda_dashboard_persona_list_title")), this);
    title->setFont(viewstyle::systemFont(17, QFont::DemiBold));
    viewstyle::setTextColor(*title, personapalette::ink());
    layout->addWidget(title);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *scroller = new RodaTintedScroller(scroll);
    scroller->setFixedWidth(RodaTintedScroller::smallWidth);
    scroller->setKnobColor(personapalette::withOpacity(personapalette::grey(), 0.35));
    scroll->setVerticalScrollBar(scroller);
    auto *rows = new QWidget(scroll);
    m_column = new QVBoxLayout(rows);
    m_column->setContentsMargins(0, 4, 0, 4);
    m_column->setSpacing(12);
    m_column->addStretch(1);
    scroll->setWidget(rows);
    // The panel's white shows through the scrolling area.
    scroll->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
}

void PersonaListPanelView::setContent(const QList<PersonaConfig> &personas, const QString &activePersonaID,
                                      const ShortcutDisplay &shortcutDisplay)
{
    while (m_rows.size() > personas.size()) {
        // A row may be the one whose click brought the change: it goes once its click is over.
        PersonaListRowView *row = m_rows.takeLast();
        m_column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    while (m_rows.size() < personas.size()) {
        auto *row = new PersonaListRowView;
        connect(row, &QAbstractButton::clicked, this, [this, row] { Q_EMIT activatePersonaRequested(row->persona().id); });
        m_column->insertWidget(m_rows.size(), row);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < personas.size(); ++i)
        m_rows.at(i)->setContent(personas.at(i), shortcutDisplay(i), personas.at(i).id == activePersonaID);
}

#include "moc_PersonaListPanelView.cpp"
