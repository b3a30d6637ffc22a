#pragma once

#include "ui/feedback/HelpSupportSheetModel.h"

#include <QAbstractButton>

class DashboardAnimationRunner;
class QPainter;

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
    bool isChangingPhase() const { return m_transition < 1; }
    // Shows the current phase alone at once, as where the change has ended.
    void finishPhaseChange();

    QSize sizeHint() const override;

    static QString title(HelpSupportSheetModel::SubmitPhase phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLabel(QPainter &painter, HelpSupportSheetModel::SubmitPhase phase) const;

    HelpSupportSheetModel::SubmitPhase m_phase = HelpSupportSheetModel::SubmitPhase::idle;
    HelpSupportSheetModel::SubmitPhase m_previousPhase = HelpSupportSheetModel::SubmitPhase::idle;
    // How far the current phase has faded in over the previous one.
    double m_transition = 1;
    DashboardAnimationRunner *m_motion;
};
