#include "ui/dashboard/personas/PersonaEditorIconGrid.h"

#include "ui/dashboard/personas/PersonaPalette.h"
#include "ui/dashboard/personas/PersonaSymbol.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>

using namespace personapalette;

namespace {

// Grid tiles draw their own state: the grid tells them whether they are selected.
class IconTile final : public QAbstractButton
{
public:
    IconTile(const QString &symbolName, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(symbolName);
        setFixedSize(PersonaEditorIconGrid::tileSide, PersonaEditorIconGrid::tileSide);
        setCursor(Qt::PointingHandCursor);
    }

    void setSelected(bool selected)
    {
        if (m_selected == selected)
            return;
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_selected ? accent() : withOpacity(accent(), 0.1));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        // A symbol of 18 points.
        personasymbol::paint(painter, objectName(), QRectF(13, 13, 18, 18), m_selected ? QColor(Qt::white) : accent());
    }

private:
    bool m_selected = false;
};

constexpr int gridTopPadding = 2;

} // namespace

PersonaEditorIconGrid::PersonaEditorIconGrid(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(1);
    setGraphicsEffect(m_fade);
}

void PersonaEditorIconGrid::setContent(const QStringList &iconOptions, const QString &selectedIcon, bool isBuiltin)
{
    if (iconOptions != m_options) {
        m_options = iconOptions;
        // A tile may be the one whose click brought the change: it goes once its click is over.
        for (QAbstractButton *tile : std::as_const(m_tiles)) {
            tile->hide();
            tile->deleteLater();
        }
        m_tiles.clear();
        for (const QString &symbol : iconOptions) {
            auto *tile = new IconTile(symbol, this);
            connect(tile, &QAbstractButton::clicked, this, [this, symbol] { Q_EMIT iconChosen(symbol); });
            tile->show();
            m_tiles.append(tile);
        }
        updateGeometry();
        placeTiles();
    }
    m_selectedIcon = selectedIcon;
    for (QAbstractButton *tile : std::as_const(m_tiles)) {
        static_cast<IconTile *>(tile)->setSelected(tile->objectName() == selectedIcon);
        tile->setEnabled(!isBuiltin);
    }
    m_fade->setOpacity(isBuiltin ? 0.6 : 1);
}

int PersonaEditorIconGrid::columnsFor(int width)
{
    return std::max(1, (width + spacing) / (tileSide + spacing));
}

int PersonaEditorIconGrid::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return gridTopPadding;
    const int columns = columnsFor(width);
    const int rows = int((m_tiles.size() + columns - 1) / columns);
    return gridTopPadding + rows * tileSide + (rows - 1) * spacing;
}

QSize PersonaEditorIconGrid::sizeHint() const
{
    const int width = 8 * tileSide + 7 * spacing;
    return {width, heightForWidth(width)};
}

QSize PersonaEditorIconGrid::minimumSizeHint() const
{
    // Four columns at least; the height follows the width the grid is given.
    const int width = 4 * tileSide + 3 * spacing;
    return {width, heightForWidth(width)};
}

void PersonaEditorIconGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

void PersonaEditorIconGrid::placeTiles()
{
    const int columns = columnsFor(width());
    // Adaptive columns share the width; each tile sits in the middle of its column.
    const qreal columnWidth = (width() - (columns - 1) * spacing) / qreal(columns);
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        const qreal left = column * (columnWidth + spacing) + (columnWidth - tileSide) / 2;
        m_tiles.at(i)->move(qRound(left), gridTopPadding + row * (tileSide + spacing));
    }
}

#include "moc_PersonaEditorIconGrid.cpp"
