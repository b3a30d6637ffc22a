#pragma once

#include "ui/dashboard/feedback/IdealResultTooltip.h"

#include <QPointer>
#include <QWidget>

class FeedbackFieldFrame;
class FeedbackSymbolButton;
class FeedbackTextLine;
class QAbstractButton;
class QBoxLayout;
class QLabel;
class QVariantAnimation;
class ResultFeedbackFlow;
class ResultFeedbackSendButton;
class RodaMultilineTextView;

// The card in which the user rates one transcription: the transcript read-only, a comment of at
// most 300 characters and, on request, the result they wanted (at most 5000 characters once they
// changed it from the transcript), with a send button that shows the submission running. A text
// over its limit stays as typed; its border and message turn red and sending waits. The sheet
// writes the texts into the window's feedback flow and asks the flow to close, open the ideal
// editor and send; it sends nothing itself.
class HistoryResultFeedbackSheet final : public QWidget
{
    Q_OBJECT

public:
    HistoryResultFeedbackSheet(const QString &transcriptText, ResultFeedbackFlow &flow, QWidget *parent = nullptr);

    static constexpr int resizeDurationMs = 180;

    // 560 wide; 600 tall while the ideal editor is open, else 422, growing and shrinking between
    // the two over resizeDurationMs about the sheet's centre.
    QSize sizeHint() const override;

    RodaMultilineTextView *transcriptView() const { return m_transcriptView; }
    RodaMultilineTextView *feedbackEditor() const { return m_feedbackEditor; }
    RodaMultilineTextView *idealEditor() const { return m_idealEditor; }
    FeedbackFieldFrame *feedbackFrame() const { return m_feedbackFrame; }
    FeedbackFieldFrame *idealFrame() const { return m_idealFrame; }
    FeedbackTextLine *feedbackLimitMessage() const { return m_feedbackLimitMessage; }
    FeedbackTextLine *idealLimitMessage() const { return m_idealLimitMessage; }
    FeedbackTextLine *errorLine() const { return m_errorLine; }
    ResultFeedbackSendButton *sendButton() const { return m_sendButton; }
    FeedbackSymbolButton *closeButton() const { return m_closeButton; }
    QAbstractButton *idealToggleLabel() const { return m_toggleLabel; }
    FeedbackSymbolButton *idealChevron() const { return m_chevron; }
    QWidget *infoIcon() const { return m_infoIcon; }
    QWidget *transcriptCard() const { return m_transcriptCard; }
    // Present while the pointer is over the info icon, and while it fades out after.
    IdealResultTooltip *tooltip() const { return m_tooltip; }
    // The ideal editor with its toggle row and limit message; shown while the flow has it open.
    QWidget *idealBlock() const { return m_idealBlock; }

    // The pointer entered (true) or left the info icon.
    void setHoveringIdealResultInfo(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeTranscriptCard();
    QWidget *makeToggleRow();
    QWidget *makeIdealBlock();
    QWidget *makeFooter();
    void onIdealTextEdited(const QString &text);
    void send();
    void refresh();
    void placeTooltip();
    void resizeTo(qreal height);
    void applyHeight(qreal height);

    const QString m_transcriptText;
    ResultFeedbackFlow &m_flow;
    FeedbackSymbolButton *m_closeButton = nullptr;
    QWidget *m_transcriptCard = nullptr;
    RodaMultilineTextView *m_transcriptView = nullptr;
    QWidget *m_transcriptBand = nullptr;
    FeedbackFieldFrame *m_feedbackFrame = nullptr;
    RodaMultilineTextView *m_feedbackEditor = nullptr;
    FeedbackTextLine *m_feedbackLimitMessage = nullptr;
    QWidget *m_toggleRow = nullptr;
    QAbstractButton *m_toggleLabel = nullptr;
    QWidget *m_infoIcon = nullptr;
    FeedbackSymbolButton *m_chevron = nullptr;
    QWidget *m_idealBlock = nullptr;
    QBoxLayout *m_idealToggleSlot = nullptr;
    FeedbackFieldFrame *m_idealFrame = nullptr;
    RodaMultilineTextView *m_idealEditor = nullptr;
    FeedbackTextLine *m_idealLimitMessage = nullptr;
    QBoxLayout *m_footerPadding = nullptr;
    QBoxLayout *m_footerToggleSlot = nullptr;
    FeedbackTextLine *m_errorLine = nullptr;
    ResultFeedbackSendButton *m_sendButton = nullptr;
    QPointer<IdealResultTooltip> m_tooltip;
    qreal m_height;
    QVariantAnimation *m_resize;
};
