#include "input/context/BudgetedAccessibility.h"

using std::chrono::milliseconds;

BudgetedAccessibility::BudgetedAccessibility(Accessibility &accessibility, Clock clock)
    : m_accessibility(accessibility)
    , m_clock(std::move(clock))
{
}

template<typename Result, typename Call>
Result BudgetedAccessibility::ask(Call call, Result nothing)
{
    const auto start = m_clock();
    if (!m_lastCallEnd || start - *m_lastCallEnd > collectionGap)
        m_spent = {};
    const auto left = std::chrono::duration_cast<milliseconds>(budget - m_spent);
    if (left <= milliseconds::zero()) {
        m_lastCallEnd = start;
        return nothing;
    }
    m_accessibility.setAnswerLimit(left);
    Result result = call();
    const auto end = m_clock();
    m_spent += end - start;
    m_lastCallEnd = end;
    return result;
}

std::optional<Accessibility::Element> BudgetedAccessibility::focusedElement()
{
    return ask([&] { return m_accessibility.focusedElement(); }, std::optional<Element>());
}

std::optional<Accessibility::Element> BudgetedAccessibility::focusedElement(qint32 processIdentifier)
{
    return ask([&] { return m_accessibility.focusedElement(processIdentifier); }, std::optional<Element>());
}

std::optional<Accessibility::Element> BudgetedAccessibility::focusedWindow(qint32 processIdentifier)
{
    return ask([&] { return m_accessibility.focusedWindow(processIdentifier); }, std::optional<Element>());
}

std::optional<qint32> BudgetedAccessibility::processIdentifier(const Element &element)
{
    return ask([&] { return m_accessibility.processIdentifier(element); }, std::optional<qint32>());
}

std::optional<Accessibility::Value> BudgetedAccessibility::attribute(const Element &element, Attribute attribute)
{
    return ask([&] { return m_accessibility.attribute(element, attribute); }, std::optional<Value>());
}

std::optional<bool> BudgetedAccessibility::isEditable(const Element &element)
{
    return ask([&] { return m_accessibility.isEditable(element); }, std::optional<bool>());
}

bool BudgetedAccessibility::isSettable(const Element &element, Settable attribute)
{
    return ask([&] { return m_accessibility.isSettable(element, attribute); }, false);
}

std::optional<Accessibility::TextRange> BudgetedAccessibility::selectedRange(const Element &element)
{
    return ask([&] { return m_accessibility.selectedRange(element); }, std::optional<TextRange>());
}

std::optional<QRectF> BudgetedAccessibility::bounds(const Element &element)
{
    return ask([&] { return m_accessibility.bounds(element); }, std::optional<QRectF>());
}

QList<Accessibility::Element> BudgetedAccessibility::children(const Element &element, Children which)
{
    return ask([&] { return m_accessibility.children(element, which); }, QList<Element>());
}
