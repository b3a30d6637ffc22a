#pragma once

#include "platform/Accessibility.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>

#include <chrono>
#include <functional>

// An accessibility tree that a test builds node by node. Every attribute read is recorded, so a
// test can show what was never read. A test can make the application stop answering: every call
// then spends its whole answer limit, told to `hang` (a test's clock moves on by it), and answers
// nothing.
class FakeAccessibility final : public Accessibility
{
public:
    struct Node
    {
        qint32 processIdentifier = 0;
        QMap<Attribute, Value> attributes;
        std::optional<bool> editable;
        bool valueSettable = false;
        bool selectedRangeSettable = false;
        std::optional<TextRange> selectedRange;
        std::optional<QRectF> bounds;
        QList<Element> visibleChildren;
        QList<Element> children;
    };

    void setAnswerLimit(std::chrono::milliseconds limit) override { answerLimit = limit; }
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

    // Adds a node without a parent; an unknown element reads as having nothing.
    Element add(Node node);
    // Adds a node as the parent's last child (of all its children, not of the visible ones).
    Element addChild(const Element &parent, Node node);
    Node &node(const Element &element);

    // Whether the attribute of the element was ever read.
    bool wasRead(const Element &element, Attribute attribute) const;

    std::optional<Element> desktopFocus;
    QHash<qint32, Element> applicationFocus;
    QHash<qint32, Element> windows;
    QList<QPair<Element, Attribute>> reads;
    std::chrono::milliseconds answerLimit{1500};
    std::function<void(std::chrono::milliseconds)> hang;
    // Calls made, answered or not.
    int calls = 0;

private:
    // Counts the call; false when the application does not answer it.
    bool answers();
    const Node *find(const Element &element) const;

    QList<Node> m_nodes;
};
