#pragma once

#include "dictation/DictationRequest.h"
#include "dictation/DictationToastContext.h"
#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <optional>

class RodaCoordinator;

// The recognised, finalised text delivered: typed into the target application or shown in a toast.
class ResultDelivery
{
public:
    struct Delivery
    {
        QString text;
        bool polished = false;
        DictationRequest request;
        DictationToastContext toastContext = DictationToastContext::voice;
        double clipDuration = 0;
    };

    explicit ResultDelivery(RodaCoordinator &coordinator);

    // Types the text into the application that had focus at key-down (a newer recording never
    // changes it), or shows it in a result toast when nothing can receive it, typing fails, or the
    // dictation is delivered by toast; records the outcome either way. Never throws.
    QCoro::Task<void> deliver(Delivery delivery);

    void resetCapsuleAfterDelivery();
    void resetCapsuleAndEndHandsFree();

private:
    enum class Route {
        ordinary,
        handsFree,
    };
    struct Injection
    {
        Delivery delivery;
        RunningApplication application;
        std::optional<QString> appName;
        bool hasFocus = false;
        Route route = Route::ordinary;
    };

    QCoro::Task<void> deliverByToastBehaviour(Delivery delivery);
    QCoro::Task<void> deliverByInjectBehaviour(Delivery delivery);
    QCoro::Task<void> inject(Injection injection);
    void completeInjection(const Injection &injection);
    QCoro::Task<void> toast(Delivery delivery, std::optional<QString> appName, DictationToastContext context, QString step,
                            QString message, QMap<QString, QString> extra = {});

    // The key-down target while it runs; else the remembered or frontmost application.
    std::optional<RunningApplication> receivingApplication(const DictationRequest &request);
    std::optional<QString> appName(const DictationRequest &request);
    QMap<QString, QString> traceExtra(const Injection &injection, bool withFocus, bool withPolish) const;
    bool isSuppressed(const QString &requestID) const;
    void resetCapsule();

    RodaCoordinator &m_coordinator;
};
