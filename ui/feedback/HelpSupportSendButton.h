#pragma once

#include "ui/feedback/HelpSupportSheetModel.h"

#include <QAbstractButton>

class ActivityIndicator;

// The help sheet's send button: the phase's title, after a small progress indicator while a send
// runs, on a dark rounded fill that turns grey while disabled.
class HelpSupportSendButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HelpSupportSendButton(QWidget *parent = nullptr);

    void setSubmitPhase(HelpSupportSheetModel::SubmitPhase phase);
    HelpSupportSheetModel::SubmitPhase submitPhase() const { return m_phase; }
    QColor fillColor() const;

    QSize sizeHint() const override;

    static QString title(HelpSupportSheetModel::SubmitPhase phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpSupportSheetModel::SubmitPhase m_phase = HelpSupportSheetModel::SubmitPhase::idle;
};
