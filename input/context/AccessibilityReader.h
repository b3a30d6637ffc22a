#pragma once

#include "platform/Accessibility.h"
#include "platform/RunningApplication.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class RodaLogger;

// The dictation context's reading rules over another application's accessibility tree: attributes
// read by kind, an element's frame, the text-input test, the one-line element description for
// logs and the lookup of an application's focused element. Main thread; keeps no state. The
// accessibility service and the logger outlive it.
class AccessibilityReader
{
public:
    using Element = Accessibility::Element;
    using Attribute = Accessibility::Attribute;

    AccessibilityReader(Accessibility &accessibility, const RodaLogger &logger);

    Accessibility &accessibility() const { return m_accessibility; }

    // Plain text only; a number is absent.
    std::optional<QString> stringAttribute(const Element &element, Attribute attribute) const;
    // Plain text unchanged, a number as its decimal form.
    std::optional<QString> textAttribute(const Element &element, Attribute attribute) const;
    // The element's bounds, only when both its width and height are greater than 0.
    std::optional<QRectF> frame(const Element &element) const;
    // The visible children when there are any, else all children.
    QList<Element> childElements(const Element &element) const;
    // The element's own non-empty texts, untrimmed: title, value, description and help in that
    // order. A password field's value is never read.
    QStringList directTexts(const Element &element) const;

    bool isTextualElement(const Element &element) const;
    bool isSecureTextField(const Element &element) const;
    // "role=… subrole=… editable=… textual=… hasValue=… …" for log lines.
    QString describeElement(const Element &element) const;

    // The desktop's focused element when the application owns it, else the application's own
    // focused element; absent when neither exists.
    std::optional<Element> focusedElement(const RunningApplication &application) const;
    std::optional<Element> systemWideFocusedElement(const RunningApplication &application) const;
    std::optional<Element> appFocusedElement(const RunningApplication &application) const;

private:
    QString roleAndSubrole(const Element &element) const;

    Accessibility &m_accessibility;
    const RodaLogger &m_logger;
};
