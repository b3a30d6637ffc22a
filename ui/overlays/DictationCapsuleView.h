#pragma once

#include "ui/overlays/GlassCapsule.h"

#include "overlays/RecordingStatus.h"

#include <QPointer>

class CapsuleIndicator;
class CapsuleTextLine;
class CircleButton;
class QBoxLayout;
class RecordingViewModel;

// The capsule of a dictation: the indicator, one line of status or live preview and, in
// hands-free mode, the cancel button, on glass in the status's accent.
class DictationCapsuleView : public GlassCapsule
{
    Q_OBJECT

public:
    explicit DictationCapsuleView(RecordingViewModel &model, QWidget *parent = nullptr);

    // Shows the model as it is now. With `animate`, a new status moves there like a spring and a
    // new preview cross-fades; otherwise everything changes at once.
    void refresh(bool animate);

    CircleButton *cancelButton() const { return m_cancelButton; }
    CapsuleTextLine *textLine() const { return m_text; }
    CapsuleIndicator *indicator() const { return m_indicator; }

private:
    QPointer<RecordingViewModel> m_model;
    QBoxLayout *m_row;
    CapsuleIndicator *m_indicator;
    CapsuleTextLine *m_text;
    CircleButton *m_cancelButton;
    RecordingStatus m_lastStatus;
    QString m_lastPreview;
};
