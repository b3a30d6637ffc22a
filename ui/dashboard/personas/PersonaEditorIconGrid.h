#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QGraphicsOpacityEffect;

// The persona editor's symbol choice: a grid of 44-point tiles, as many columns as the width
// holds, the selected symbol white on the accent colour. Faded and locked for a built-in persona.
class PersonaEditorIconGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileSide = 44;
    static constexpr int spacing = 12;

    explicit PersonaEditorIconGrid(QWidget *parent = nullptr);

    void setContent(const QStringList &iconOptions, const QString &selectedIcon, bool isBuiltin);
    const QString &selectedIcon() const { return m_selectedIcon; }
    // The tile of each option, in order; each is named after its symbol.
    const QList<QAbstractButton *> &tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void iconChosen(const QString &symbolName);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static int columnsFor(int width);
    void placeTiles();

    QStringList m_options;
    QString m_selectedIcon;
    QList<QAbstractButton *> m_tiles;
    QGraphicsOpacityEffect *m_fade;
};
