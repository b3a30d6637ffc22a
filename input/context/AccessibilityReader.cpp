#include "input/context/AccessibilityReader.h"

#include "core/RodaLogger.h"
#include "input/context/ContextLogPrefix.h"
#include "input/context/DictationContextApplicationInfo.h"

#include <QLocale>
#include <QSet>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString orNil(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("nil"));
}

QString optionalNumber(const std::optional<qint32> &number)
{
    return number ? QString::number(*number) : QStringLiteral("nil");
}

bool hasTextualRole(const std::optional<QString> &role)
{
    static const QSet<QString> roles{QStringLiteral("AXTextArea"), QStringLiteral("AXTextField"), QStringLiteral("AXSearchField"),
                                     QStringLiteral("AXText"),     QStringLiteral("AXTextView"),  QStringLiteral("AXComboBox")};
    return role && roles.contains(*role);
}

bool hasTextualSubrole(const std::optional<QString> &subrole)
{
    return subrole && (*subrole == QStringLiteral("AXStandardTextArea") || *subrole == Accessibility::secureTextFieldSubrole);
}

} // namespace

AccessibilityReader::AccessibilityReader(Accessibility &accessibility, const RodaLogger &logger)
    : m_accessibility(accessibility)
    , m_logger(logger)
{
}

std::optional<QString> AccessibilityReader::stringAttribute(const Element &element, Attribute attribute) const
{
    const std::optional<Accessibility::Value> value = m_accessibility.attribute(element, attribute);
    if (!value || !std::holds_alternative<QString>(*value))
        return std::nullopt;
    return std::get<QString>(*value);
}

std::optional<QString> AccessibilityReader::textAttribute(const Element &element, Attribute attribute) const
{
    const std::optional<Accessibility::Value> value = m_accessibility.attribute(element, attribute);
    if (!value)
        return std::nullopt;
    if (const auto *number = std::get_if<double>(&*value))
        return QString::number(*number, 'g', QLocale::FloatingPointShortest);
    return std::get<QString>(*value);
}

std::optional<QRectF> AccessibilityReader::frame(const Element &element) const
{
    const std::optional<QRectF> bounds = m_accessibility.bounds(element);
    if (!bounds || !(bounds->width() > 0) || !(bounds->height() > 0))
        return std::nullopt;
    return bounds;
}

QList<AccessibilityReader::Element> AccessibilityReader::childElements(const Element &element) const
{
    QList<Element> visible = m_accessibility.children(element, Accessibility::Children::Visible);
    if (!visible.isEmpty())
        return visible;
    return m_accessibility.children(element, Accessibility::Children::All);
}

QStringList AccessibilityReader::directTexts(const Element &element) const
{
    QList<Attribute> attributes{Attribute::Title, Attribute::Value, Attribute::Description, Attribute::Help};
    if (isSecureTextField(element))
        attributes.removeOne(Attribute::Value);
    QStringList texts;
    for (const Attribute attribute : attributes) {
        const std::optional<QString> text = textAttribute(element, attribute);
        if (text && !text->isEmpty())
            texts.append(*text);
    }
    return texts;
}

bool AccessibilityReader::isTextualElement(const Element &element) const
{
    if (hasTextualRole(stringAttribute(element, Attribute::Role)))
        return true;
    if (hasTextualSubrole(stringAttribute(element, Attribute::Subrole)))
        return true;
    if (m_accessibility.isEditable(element).value_or(false))
        return true;
    // Only a plain text value that can be written counts; a number never does.
    return stringAttribute(element, Attribute::Value) && m_accessibility.isSettable(element, Accessibility::Settable::Value);
}

bool AccessibilityReader::isSecureTextField(const Element &element) const
{
    return stringAttribute(element, Attribute::Subrole) == Accessibility::secureTextFieldSubrole;
}

QString AccessibilityReader::describeElement(const Element &element) const
{
    const std::optional<bool> editable = m_accessibility.isEditable(element);
    const bool secure = isSecureTextField(element);
    // A password field's value and selection stay unread; they count as absent.
    const bool hasValue = !secure && m_accessibility.attribute(element, Attribute::Value).has_value();
    const bool hasSelectedText = !secure && textAttribute(element, Attribute::SelectedText).has_value();
    return roleAndSubrole(element) + QStringLiteral(" editable=") + (editable ? boolText(*editable) : QStringLiteral("nil"))
        + QStringLiteral(" textual=") + boolText(isTextualElement(element)) + QStringLiteral(" hasValue=") + boolText(hasValue)
        + QStringLiteral(" valueSettable=") + boolText(m_accessibility.isSettable(element, Accessibility::Settable::Value))
        + QStringLiteral(" hasSelectedRange=") + boolText(m_accessibility.selectedRange(element).has_value())
        + QStringLiteral(" selectedRangeSettable=")
        + boolText(m_accessibility.isSettable(element, Accessibility::Settable::SelectedRange))
        + QStringLiteral(" hasSelectedText=") + boolText(hasSelectedText);
}

std::optional<AccessibilityReader::Element> AccessibilityReader::focusedElement(const RunningApplication &application) const
{
    if (std::optional<Element> element = systemWideFocusedElement(application))
        return element;
    return appFocusedElement(application);
}

std::optional<AccessibilityReader::Element> AccessibilityReader::systemWideFocusedElement(
    const RunningApplication &application) const
{
    const QString app = DictationContextApplicationInfo::describe(application);
    const std::optional<Element> element = m_accessibility.focusedElement();
    if (!element) {
        m_logger.debug(contextLogPrefix + QStringLiteral("systemWideFocusedElement app=") + app
                       + QStringLiteral(" result=nil reason=noFocusedElement"));
        return std::nullopt;
    }
    const std::optional<qint32> owner = m_accessibility.processIdentifier(*element);
    const bool matches = owner && *owner == application.processIdentifier;
    m_logger.debug(contextLogPrefix + QStringLiteral("systemWideFocusedElement app=") + app + QStringLiteral(" ownerPID=")
                   + optionalNumber(owner) + QStringLiteral(" matchesTarget=") + boolText(matches) + u' '
                   + roleAndSubrole(*element));
    // An element focused in another application is never taken for the target's.
    return matches ? element : std::nullopt;
}

std::optional<AccessibilityReader::Element> AccessibilityReader::appFocusedElement(const RunningApplication &application) const
{
    const QString app = DictationContextApplicationInfo::describe(application);
    const std::optional<Element> element = m_accessibility.focusedElement(application.processIdentifier);
    if (!element) {
        m_logger.debug(contextLogPrefix + QStringLiteral("appFocusedElement app=") + app
                       + QStringLiteral(" result=nil reason=noFocusedElement"));
        return std::nullopt;
    }
    m_logger.debug(contextLogPrefix + QStringLiteral("appFocusedElement app=") + app + QStringLiteral(" ownerPID=")
                   + optionalNumber(m_accessibility.processIdentifier(*element)) + u' ' + roleAndSubrole(*element));
    return element;
}

QString AccessibilityReader::roleAndSubrole(const Element &element) const
{
    return QStringLiteral("role=") + orNil(stringAttribute(element, Attribute::Role)) + QStringLiteral(" subrole=")
        + orNil(stringAttribute(element, Attribute::Subrole));
}
