#pragma once

#include "platform/Accessibility.h"

#include <chrono>
#include <functional>
#include <optional>

// Another application's accessibility tree, asked within a time budget: the calls of one
// collection share `budget` of waiting in all, so that an application that does not answer
// holds a dictation up for a moment rather than seconds. A call waits at most what is left of the
// budget; once it is spent, calls answer nothing without asking. A collection is a run of calls
// without a pause of `collectionGap` between them; the next call after such a pause starts a new
// one with the whole budget. Main thread; the wrapped accessibility outlives it.
class BudgetedAccessibility final : public Accessibility
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds budget{300};
    static constexpr std::chrono::milliseconds collectionGap{500};

    explicit BudgetedAccessibility(Accessibility &accessibility, Clock clock = &std::chrono::steady_clock::now);

    // The budget is this object's to give: a limit set from outside is ignored.
    void setAnswerLimit(std::chrono::milliseconds) override {}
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
    // The answer of `call` within the budget, else `nothing`.
    template<typename Result, typename Call>
    Result ask(Call call, Result nothing);

    Accessibility &m_accessibility;
    Clock m_clock;
    std::chrono::steady_clock::duration m_spent{};
    std::optional<std::chrono::steady_clock::time_point> m_lastCallEnd;
};
