#pragma once

#include <QScrollArea>

class NewUserHomeGuidePage;
class QUrl;
class UrlOpener;

// The page the dashboard shows in place of its home while a new account has not dictated yet,
// in a scroll area without scroll bars that fills the pane: the guide is laid out as wide as the
// pane and at least as high, and scrolls where the pane is lower than the guide.
class NewUserHomeGuideView final : public QScrollArea
{
    Q_OBJECT

public:
    NewUserHomeGuideView(UrlOpener &urlOpener, const QUrl &guidePage, QWidget *parent = nullptr);

    NewUserHomeGuidePage &page() const { return *m_page; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    NewUserHomeGuidePage *m_page;
};
