#pragma once

#include <QWidget>

class QLabel;

// One labelled input of the persona editor: a grey label above a white rounded box with a thin
// border, the control inside with the given padding.
class PersonaInputBox final : public QWidget
{
    Q_OBJECT

public:
    // Takes `control` as its child. A `boxed` false shows the control without the box.
    PersonaInputBox(const QString &label, QWidget *control, QMargins padding, bool boxed = true, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QWidget *m_control;
    bool m_boxed;
};
