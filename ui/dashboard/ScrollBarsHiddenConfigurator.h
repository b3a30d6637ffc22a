#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Hides both scroll bars of the scroll area that a marker widget sits in (the home page draws its
// own thin bar instead), again whenever the marker moves into another one or is shown. Outside
// any scroll area it changes nothing. The area still scrolls by wheel and keys.
class ScrollBarsHiddenConfigurator final : public QObject
{
    Q_OBJECT

public:
    explicit ScrollBarsHiddenConfigurator(QWidget &marker);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QPointer<QWidget> m_marker;
};
