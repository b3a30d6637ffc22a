#pragma once

#include "platform/Accessibility.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <optional>

// Accessibility over AT-SPI2: the session's accessibility bus (its address from org.a11y.Bus on
// the session bus) and the org.a11y.atspi interfaces of the applications registered there. An
// application is found by the process behind its bus name. The focused element is found by
// walking the application's windows for the "focused" state (the active window first), so that
// no event listener has to run before a dictation starts; the walk is bounded. The element found
// last is remembered: while it still has the focused state, it is the answer, at the cost of one
// question instead of a walk (a dictation asks for the focus several times), and its role is asked
// once. Character offsets
// of AT-SPI are converted to UTF-16 units. AT-SPI has no help text: Help is always absent.
//
// Every call waits for the other application's answer, at most the call time-out (or the shorter
// answer limit); an application that does not answer reads as having nothing. One that let a
// whole call time-out pass is not asked again for `silencePause`, so that a hung application
// cannot hold a walk of many elements for long. Main thread.
class AtSpiAccessibility final : public Accessibility
{
public:
    static constexpr std::chrono::milliseconds defaultCallTimeout{1500};
    static constexpr int silencePause = 5000; // milliseconds
    // Elements visited at most when looking for the focused one.
    static constexpr int maxFocusSearchNodes = 4000;

    explicit AtSpiAccessibility(std::chrono::milliseconds callTimeout = defaultCallTimeout);
    ~AtSpiAccessibility() override;

    void setAnswerLimit(std::chrono::milliseconds limit) override;
    std::optional<Element> focusedElement() override;
    std::optional<Element> focusedElement(qint32 processIdentifier) override;
    std::optional<Element> focusedWindow(qint32 processIdentifier) override;
    std::optional<qint32> processIdentifier(const Element &element) override;
    std::optional<Value> attribute(const Element &element, Attribute attribute) override;
    std::optional<bool> isEditable(const Element &element) override;
    bool isSettable(const Element &element, Settable attribute) override;
    std::optional<TextRange> selectedRange(const Element &element) override;
    std::optional<QRectF> bounds(const Element &element) override;
    QList<Element> children(const Element &element, Children which) override;

private:
    struct States;
    struct Application
    {
        Element root;
        std::optional<qint32> processIdentifier;
    };

    std::optional<QDBusConnection> bus();
    std::optional<QDBusMessage> call(const Element &element, const QString &interface, const QString &method,
                                     const QVariantList &arguments = {});
    std::optional<QVariant> property(const Element &element, const QString &interface, const QString &name);
    std::optional<States> states(const Element &element);
    QStringList interfaces(const Element &element);
    std::optional<QString> text(const Element &element);
    // The selection's start and end in characters, or the caret's offset twice when nothing is
    // selected; absent when the element does not answer.
    std::optional<std::pair<int, int>> selectionOrCaret(const Element &element);
    QList<Element> allChildren(const Element &element);
    QList<Application> applications();
    std::optional<Element> application(qint32 processIdentifier);
    QList<Element> windowsByActivity(const Element &application, bool activeOnly);
    std::optional<Element> focusWithin(const QList<Element> &windows);
    // The element found focused last, when it is still focused and (given one) in that process.
    std::optional<Element> rememberedFocus(std::optional<qint32> processIdentifier);
    std::optional<Element> remember(std::optional<Element> focused, std::optional<qint32> processIdentifier);
    std::optional<QString> role(const Element &element);
    // AT-SPI's own name of the element's role.
    std::optional<QString> roleName(const Element &element);

    QString m_connectionName;
    int m_callTimeout; // milliseconds
    int m_answerLimit; // milliseconds
    // Bus names that did not answer in time, and until when they are left alone.
    QHash<QString, QDeadlineTimer> m_silentUntil;
    bool m_connected = false;
    struct RememberedFocus
    {
        Element element;
        std::optional<qint32> processIdentifier;
        // Its role's name, once asked.
        std::optional<QString> roleName;
    };
    std::optional<RememberedFocus> m_lastFocus;
};
