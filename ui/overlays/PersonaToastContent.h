#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QFont;

// The notice pill: a dark rounded card with up to two lines of white text, inside a transparent
// margin of 8 by 6 that keeps the card off the panel's edges.
class PersonaToastContent : public QWidget
{
public:
    explicit PersonaToastContent(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // The card's outline within a panel of `size`.
    static QPainterPath cardShape(QSizeF size);
    // The lines drawn for `text` wrapped at `width`: at most two, the second cut short with an
    // ellipsis when the text needs more.
    static QStringList displayedLines(const QString &text, const QFont &font, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
