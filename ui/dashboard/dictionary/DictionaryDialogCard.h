#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class FilledButton;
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

    // A dialog button: a 14-point medium title on a rounded surface.
    static FilledButton *makeButton(const char *titleKey, const QColor &titleColor, const QColor &backgroundColor,
                                    QWidget *parent);

protected:
    QVBoxLayout *content() const { return m_content; }
    void childEvent(QChildEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
    QWidget *m_close = nullptr;
};
