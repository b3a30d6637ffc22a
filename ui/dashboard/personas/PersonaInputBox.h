#pragma once

#include <QWidget>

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
    QWidget *m_control;
    QMargins m_padding;
    bool m_boxed;
};
