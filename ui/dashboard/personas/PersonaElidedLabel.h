#pragma once

#include <QColor>
#include <QWidget>

// One line of text cut at the tail with "…" when the width does not hold it; it may shrink to
// nothing, so that its neighbours keep their width.
class PersonaElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    PersonaElidedLabel(const QFont &font, const QColor &color, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // Whether the text is cut where it stands now.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};
