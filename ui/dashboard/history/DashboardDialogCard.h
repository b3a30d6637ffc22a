#pragma once

#include <QWidget>

#include <functional>

class ElidedTextLine;
class QLabel;
class QAbstractButton;

// A confirmation card of the dashboard: a title with a close button, one line of message, and
// Cancel and Confirm side by side. The close button and Cancel both cancel. The texts are read
// again when the application language changes. The card holds no logic: the caller's actions
// decide what happens and remove it.
class DashboardDialogCard final : public QWidget
{
    Q_OBJECT

public:
    using Text = std::function<QString()>;

    DashboardDialogCard(Text title, Text message, std::function<void()> onCancel, std::function<void()> onConfirm,
                        QWidget *parent = nullptr);

    // Reads the texts again (after a change of language or of what they show).
    void refreshTexts();
    QString title() const;
    QString message() const;
    bool isConfirmHovering() const { return m_isConfirmHovering; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setConfirmHovering(bool hovering);

    const Text m_title;
    const Text m_message;
    QLabel *m_titleLabel = nullptr;
    ElidedTextLine *m_messageLine = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_confirm = nullptr;
    bool m_isConfirmHovering = false;
};

// The cards of the history's three deletions, their texts in the current language.
namespace historydialogs {

DashboardDialogCard *historyDeletionDialog(DashboardDialogCard::Text title, DashboardDialogCard::Text message,
                                           std::function<void()> onCancel, std::function<void()> onConfirm, QWidget *parent);
DashboardDialogCard *clearHistoryDialog(std::function<void()> onCancel, std::function<void()> onConfirm, QWidget *parent);
// `selectedCount` is read at every rendering.
DashboardDialogCard *batchHistoryDeletionDialog(std::function<qint64()> selectedCount, std::function<void()> onCancel,
                                                std::function<void()> onConfirm, QWidget *parent);
// The batch card's message: the count as a prefix when at least one record is picked.
QString batchDeletionMessage(qint64 selectedCount);

} // namespace historydialogs
