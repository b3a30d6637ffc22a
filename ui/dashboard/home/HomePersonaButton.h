#pragma once

#include <QAbstractButton>
#include <QImage>

// "Current persona <name> ✎" without button chrome, leading to the persona page. The label gives
// way first when space is short; the name is cut at the tail beyond its maximum width.
class HomePersonaButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal spacing = 10;
    static constexpr qreal nameToIconSpacing = 4;
    static constexpr qreal iconSize = 16;

    explicit HomePersonaButton(QWidget *parent = nullptr);

    void setTexts(const QString &label, const QString &personaName, qreal nameMaxWidth);
    const QString &personaName() const { return m_personaName; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal labelWidth() const;
    qreal nameWidth() const;

    QString m_label;
    QString m_personaName;
    qreal m_nameMaxWidth = 140;
    QImage m_icon;
};
