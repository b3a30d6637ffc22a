#pragma once

#include <QAbstractButton>

class ActivityIndicator;

// The about card's manual update check: an outlined white capsule with the circling arrows and
// "check for updates", or a spinner and "checking" while a check runs, when it takes no clicks.
class UpdateCheckButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit UpdateCheckButton(QWidget *parent = nullptr);

    void setCheckingUpdate(bool checking);
    bool isCheckingUpdate() const { return m_isCheckingUpdate; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_isCheckingUpdate = false;
    ActivityIndicator *m_spinner;
};
