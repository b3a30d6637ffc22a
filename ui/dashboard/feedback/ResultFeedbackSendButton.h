#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// The sheet's send button: its title on a dark rounded fill, grey while sending is not allowed;
// while a submission runs, a turning ring before the sending title.
class ResultFeedbackSendButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize size{96, 40};

    explicit ResultFeedbackSendButton(QWidget *parent = nullptr);

    void setState(const QString &title, bool isDisabled, bool isSubmitting);
    bool isSubmitting() const { return m_isSubmitting; }

    QSize sizeHint() const override { return size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSubmitting = false;
    QVariantAnimation *m_spin;
};
