#pragma once

#include <QAbstractButton>
#include <QColor>

// A button that is one symbol of the icon set, centred in its frame at a point size.
class PromptSymbolButton final : public QAbstractButton
{
    Q_OBJECT

public:
    PromptSymbolButton(const QString &symbol, qreal pointSize, const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_pointSize;
    QColor m_color;
};
