#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// The mark at the leading end of a capsule's row: a dot in the accent colour, or a symbol on a
// faint white disc.
class CapsuleIndicator : public QWidget
{
    Q_OBJECT

public:
    struct Symbol
    {
        QString name;
        qreal size = 0;  // the symbol's height
        qreal frame = 0; // the disc's diameter
    };

    // A dot of `dotDiameter` in the accent at `dotOpacity`.
    CapsuleIndicator(qreal dotDiameter, qreal dotOpacity, QWidget *parent = nullptr);

    void setAccent(const QColor &accent);
    // Shows the symbol instead of the dot, or the dot again.
    void setSymbol(const std::optional<Symbol> &symbol);
    const std::optional<Symbol> &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_dotDiameter;
    qreal m_dotOpacity;
    QColor m_accent;
    std::optional<Symbol> m_symbol;
};
