#pragma once

#include "overlays/CapsulePanelPresenting.h"
#include "overlays/HandsFreeToastPresenting.h"
#include "overlays/NoticeToastPresenting.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// The capsule panel as the dictation sees it: shown or hidden, every call recorded.
class FakeCapsulePanel final : public CapsulePanelPresenting
{
public:
    void show() override
    {
        visible = true;
        ++shows;
    }
    void hide(double delaySeconds) override
    {
        hides.append(delaySeconds);
        if (delaySeconds <= 0)
            visible = false;
    }
    std::optional<QRectF> visibleFrame() const override
    {
        return visible ? std::optional(QRectF(100, 40, 300, 60)) : std::nullopt;
    }

    bool visible = false;
    int shows = 0;
    QList<double> hides;
};

// The hands-free toast: the card on screen, if any, and what was shown and dismissed.
class FakeHandsFreeToast final : public HandsFreeToastPresenting
{
public:
    struct Card
    {
        HandsFreeToastStyle style;
        QString text;
        QString title;
        std::function<void()> onDismiss;
        double autoHideAfter = 0;
    };

    void show(HandsFreeToastStyle style, const QString &text, const QString &title, std::function<void()> onDismiss,
              double autoHideAfter) override
    {
        card = Card{style, text, title, std::move(onDismiss), autoHideAfter};
        shown.append(*card);
    }
    void dismiss(bool notifyHandler) override
    {
        dismissals.append(notifyHandler);
        if (!card)
            return;
        const std::function<void()> handler = notifyHandler ? card->onDismiss : nullptr;
        card.reset();
        if (handler)
            handler();
    }

    std::optional<Card> card;
    QList<Card> shown;
    QList<bool> dismissals;
};

// The notice pill above the capsule.
class FakeNoticeToast final : public NoticeToastPresenting
{
public:
    struct Notice
    {
        QString text;
        std::optional<QRectF> anchoringFrame;
        double duration = 0;
    };

    void show(const QString &text, const std::optional<QRectF> &anchoringFrame, double duration) override
    {
        notices.append(Notice{text, anchoringFrame, duration});
    }

    QList<Notice> notices;
};
