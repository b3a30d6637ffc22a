#pragma once

#include <QWidget>

class NewUserCheckbox;
class NewUserFlow;
class QAbstractButton;
class QLabel;
class QLineEdit;

// The welcome card, 396 by 280: avatar, title, the nickname field with its count out of 15, the
// confirm button (dark while the nickname is valid) and the optimisation-plan checkbox line whose
// link opens the plan question. Bound to the dashboard's new-user state.
class NewUserWelcomePromptView final : public QWidget
{
    Q_OBJECT

public:
    explicit NewUserWelcomePromptView(NewUserFlow &flow, QWidget *parent = nullptr);

    QLineEdit &nicknameField() { return *m_nickname; }
    QAbstractButton &confirmButton() { return *m_confirm; }
    NewUserCheckbox &checkbox() { return *m_checkbox; }
    QAbstractButton &checkboxPrefix() { return *m_prefix; }
    QAbstractButton &optimizationLink() { return *m_link; }
    QString counterText() const;

private:
    void refresh();
    void toggleOptimizationPlan();

    NewUserFlow &m_flow;
    QLineEdit *m_nickname;
    QLabel *m_counter;
    QAbstractButton *m_confirm;
    NewUserCheckbox *m_checkbox;
    QAbstractButton *m_prefix;
    QAbstractButton *m_link;
};
