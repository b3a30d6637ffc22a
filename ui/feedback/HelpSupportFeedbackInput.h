#pragma once

#include <QWidget>

class HelpSupportSheetModel;
class QLabel;
class RodaMultilineTextView;

// The help sheet's feedback field: the editor on a light grey rounded box 200 high, bound to the
// model's feedback text (which keeps it within its limit), with the character counter at the
// box's bottom right while the text is not empty.
class HelpSupportFeedbackInput final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpSupportFeedbackInput(HelpSupportSheetModel &model, QWidget *parent = nullptr);

    RodaMultilineTextView *editor() const { return m_editor; }
    QLabel *counter() const { return m_counter; }
    // Shows the model's text and counter.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpSupportSheetModel &m_model;
    RodaMultilineTextView *m_editor;
    QLabel *m_counter;
};
