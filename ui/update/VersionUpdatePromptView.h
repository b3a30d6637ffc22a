#pragma once

#include "update/AppReleaseInfo.h"
#include "update/VersionUpdateState.h"

#include <QWidget>

class QVariantAnimation;
class PromptLinkButton;
class PromptSymbolButton;
class FilledButton;

// The floating card through which the dashboard offers a new release and follows its download.
// Its look follows the state: the offer (title with the version, description, view-more link,
// close and download buttons), the download and the install (title and progress bar), the failure
// (message, retry link, close button), the success notice and the installed notice (message,
// restart link, close button). Each look has its own fixed size; a forced release has no close
// button. The card changes nothing itself: its controls only emit their signals.
class VersionUpdatePromptView final : public QWidget
{
    Q_OBJECT

public:
    VersionUpdatePromptView(const AppReleaseInfo &release, const VersionUpdateState &state, QWidget *parent = nullptr);

    // Shows another release or state; a change of progress within the download look slides the
    // bar's fill there.
    void setContent(const AppReleaseInfo &release, const VersionUpdateState &state);

    const AppReleaseInfo &release() const { return m_release; }
    const VersionUpdateState &state() const { return m_state; }
    // The offer's title: the trimmed version in its format, or the general text for a blank one.
    QString title() const;
    // The width of the progress fill in the 302-point bar, for the progress shown now.
    qreal progressFillWidth() const;
    static qreal progressFraction(double progress);
    // The size of the look shown now: each look has a fixed one.
    QSize sizeHint() const override;

Q_SIGNALS:
    void confirmRequested();
    void dismissRequested();
    void viewMoreRequested();
    void restartRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void paintSurface(QPainter &painter, qreal radius, const QColor &tint, const QColor &border) const;
    void paintOffer(QPainter &painter) const;
    void paintProgress(QPainter &painter) const;
    void paintFailure(QPainter &painter) const;
    void paintSuccess(QPainter &painter) const;
    PromptSymbolButton *makeCloseButton(QPoint position);
    PromptLinkButton *makeNoticeLink(const QString &title, const QColor &color, bool closable);

    AppReleaseInfo m_release;
    VersionUpdateState m_state;
    qreal m_shownProgress = 0;
    QVariantAnimation *m_progressAnimation;
    QList<QWidget *> m_controls;
    PromptLinkButton *m_viewMore = nullptr;
    PromptLinkButton *m_retry = nullptr;
    PromptLinkButton *m_restart = nullptr;
};
