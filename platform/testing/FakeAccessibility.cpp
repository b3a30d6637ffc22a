#include "platform/testing/FakeAccessibility.h"

namespace {

const QString fakeService = QStringLiteral("fake");

} // namespace

bool FakeAccessibility::answers()
{
    ++calls;
    if (!hang)
        return true;
    hang(answerLimit);
    return false;
}

std::optional<Accessibility::Element> FakeAccessibility::focusedElement()
{
    return answers() ? desktopFocus : std::nullopt;
}

std::optional<Accessibility::Element> FakeAccessibility::focusedElement(qint32 processIdentifier)
{
    if (!answers())
        return std::nullopt;
    const auto found = applicationFocus.constFind(processIdentifier);
    return found == applicationFocus.constEnd() ? std::nullopt : std::optional<Element>(*found);
}

std::optional<Accessibility::Element> FakeAccessibility::focusedWindow(qint32 processIdentifier)
{
    if (!answers())
        return std::nullopt;
    const auto found = windows.constFind(processIdentifier);
    return found == windows.constEnd() ? std::nullopt : std::optional<Element>(*found);
}

std::optional<qint32> FakeAccessibility::processIdentifier(const Element &element)
{
    if (!answers())
        return std::nullopt;
    const Node *found = find(element);
    return found ? std::optional<qint32>(found->processIdentifier) : std::nullopt;
}

std::optional<Accessibility::Value> FakeAccessibility::attribute(const Element &element, Attribute attribute)
{
    reads.append({element, attribute});
    if (!answers())
        return std::nullopt;
    const Node *found = find(element);
    if (!found || !found->attributes.contains(attribute))
        return std::nullopt;
    return found->attributes.value(attribute);
}

std::optional<bool> FakeAccessibility::isEditable(const Element &element)
{
    if (!answers())
        return std::nullopt;
    const Node *found = find(element);
    return found ? found->editable : std::nullopt;
}

bool FakeAccessibility::isSettable(const Element &element, Settable attribute)
{
    if (!answers())
        return false;
    const Node *found = find(element);
    if (!found)
        return false;
    return attribute == Settable::Value ? found->valueSettable : found->selectedRangeSettable;
}

std::optional<Accessibility::TextRange> FakeAccessibility::selectedRange(const Element &element)
{
    if (!answers())
        return std::nullopt;
    const Node *found = find(element);
    return found ? found->selectedRange : std::nullopt;
}

std::optional<QRectF> FakeAccessibility::bounds(const Element &element)
{
    if (!answers())
        return std::nullopt;
    const Node *found = find(element);
    return found ? found->bounds : std::nullopt;
}

QList<Accessibility::Element> FakeAccessibility::children(const Element &element, Children which)
{
    if (!answers())
        return {};
    const Node *found = find(element);
    if (!found)
        return {};
    return which == Children::Visible ? found->visibleChildren : found->children;
}

Accessibility::Element FakeAccessibility::add(Node node)
{
    m_nodes.append(std::move(node));
    return {fakeService, QString::number(m_nodes.size() - 1)};
}

Accessibility::Element FakeAccessibility::addChild(const Element &parent, Node node)
{
    const Element child = add(std::move(node));
    this->node(parent).children.append(child);
    return child;
}

FakeAccessibility::Node &FakeAccessibility::node(const Element &element)
{
    return m_nodes[element.path.toInt()];
}

bool FakeAccessibility::wasRead(const Element &element, Attribute attribute) const
{
    return reads.contains(QPair<Element, Attribute>(element, attribute));
}

const FakeAccessibility::Node *FakeAccessibility::find(const Element &element) const
{
    bool ok = false;
    const int index = element.path.toInt(&ok);
    if (element.service != fakeService || !ok || index < 0 || index >= m_nodes.size())
        return nullptr;
    return &m_nodes[index];
}
