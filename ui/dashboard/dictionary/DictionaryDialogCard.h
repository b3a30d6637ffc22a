#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class FilledButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The card the dictionary dialogs share: a fixed-size white rounded card with a thin border and
// a close button in its top-right corner; the dialog fills its content column.
class DictionaryDialogCard : public QWidget
{
    Q_OBJECT

public:
    DictionaryDialogCard(QSize size, QMargins contentPadding, int contentSpacing, std::function<void()> onClose,
                         QWidget *parent = nullptr);

    QSize sizeHint() const override { return size(); }

protected:
    QVBoxLayout *content() const { return m_content; }
    // A line of the dialog: its title (16 semibold) or a message (14, wrapping as far as it needs).
    QLabel *addTitle(const QString &text, Qt::Alignment alignment = Qt::AlignLeft);
    QLabel *addMessage(const QString &text, const QColor &color, Qt::Alignment alignment = Qt::AlignLeft);
    // The row of buttons at the bottom, 12 apart, below a flexible space.
    QHBoxLayout *addButtonRow();
    // A dialog button: a 14-point medium title on a rounded surface, 44 high.
    FilledButton *makeButton(const char *titleKey, const QColor &titleColor, const QColor &backgroundColor);
    void childEvent(QChildEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
    QWidget *m_close = nullptr;
};
