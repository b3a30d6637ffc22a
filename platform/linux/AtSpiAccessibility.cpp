#include "platform/linux/AtSpiAccessibility.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QUuid>

#include <algorithm>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString editableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
const QString valueInterface = QStringLiteral("org.a11y.atspi.Value");
const QString componentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The AT-SPI states the reads need (bit numbers of its state set).
enum class State {
    Active = 1,
    Editable = 7,
    Focused = 12,
    MultiLine = 17,
    Showing = 25,
};

// AT-SPI role names in the vocabulary of the interface; other roles become "AX" and the role's
// words capitalised ("push button" gives "AXPushButton").
QString mappedRole(const QString &atSpiRole, bool multiLine)
{
    static const QHash<QString, QString> roles{
        {QStringLiteral("entry"), QStringLiteral("AXTextField")},
        {QStringLiteral("password text"), QStringLiteral("AXTextField")},
        {QStringLiteral("terminal"), QStringLiteral("AXTextArea")},
        {QStringLiteral("document web"), QStringLiteral("AXWebArea")},
        {QStringLiteral("scroll pane"), QStringLiteral("AXScrollArea")},
        {QStringLiteral("panel"), QStringLiteral("AXGroup")},
        {QStringLiteral("filler"), QStringLiteral("AXGroup")},
        {QStringLiteral("section"), QStringLiteral("AXGroup")},
        {QStringLiteral("grouping"), QStringLiteral("AXGroup")},
        {QStringLiteral("form"), QStringLiteral("AXGroup")},
        {QStringLiteral("split pane"), QStringLiteral("AXSplitGroup")},
        {QStringLiteral("combo box"), QStringLiteral("AXComboBox")},
        {QStringLiteral("frame"), QStringLiteral("AXWindow")},
        {QStringLiteral("window"), QStringLiteral("AXWindow")},
        {QStringLiteral("dialog"), QStringLiteral("AXWindow")},
        {QStringLiteral("label"), QStringLiteral("AXStaticText")},
        {QStringLiteral("static"), QStringLiteral("AXStaticText")},
        {QStringLiteral("paragraph"), QStringLiteral("AXStaticText")},
    };
    if (atSpiRole == QStringLiteral("text"))
        return multiLine ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    if (const auto found = roles.constFind(atSpiRole); found != roles.constEnd())
        return *found;
    QString name = QStringLiteral("AX");
    for (const QString &word : atSpiRole.split(u' ', Qt::SkipEmptyParts))
        name += word.front().toUpper() + word.mid(1);
    return name;
}

QList<Accessibility::Element> objectReferences(const QVariant &value)
{
    QList<Accessibility::Element> elements;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        elements.append({service, path.path()});
    }
    argument.endArray();
    return elements;
}

// The UTF-16 position of a character offset (AT-SPI counts Unicode code points).
qint64 utf16Offset(const QString &text, int characters)
{
    qsizetype position = 0;
    for (int i = 0; i < characters && position < text.size(); ++i)
        position += text.at(position).isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
    return position;
}

} // namespace

struct AtSpiAccessibility::States
{
    quint32 low = 0;
    quint32 high = 0;
    bool has(State state) const
    {
        const int bit = int(state);
        return bit < 32 ? (low >> bit) & 1u : (high >> (bit - 32)) & 1u;
    }
};

AtSpiAccessibility::AtSpiAccessibility(std::chrono::milliseconds callTimeout)
    : m_connectionName(QStringLiteral("vendral-a11y-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_callTimeout(int(callTimeout.count()))
    , m_answerLimit(m_callTimeout)
{
}

void AtSpiAccessibility::setAnswerLimit(std::chrono::milliseconds limit)
{
    m_answerLimit = int(std::clamp<qint64>(limit.count(), 0, m_callTimeout));
}

AtSpiAccessibility::~AtSpiAccessibility()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<QDBusConnection> AtSpiAccessibility::bus()
{
    if (m_connected) {
        QDBusConnection connection(m_connectionName);
        if (connection.isConnected())
            return connection;
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connected = false;
    }
    if (m_answerLimit <= 0)
        return std::nullopt;
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(request, QDBus::Block, m_answerLimit);
    if (!address.isValid() || address.value().isEmpty())
        return std::nullopt;
    QDBusConnection connection = QDBusConnection::connectToBus(address.value(), m_connectionName);
    m_connected = true;
    if (!connection.isConnected())
        return std::nullopt;
    return connection;
}

std::optional<QDBusMessage> AtSpiAccessibility::call(const Element &element, const QString &interface, const QString &method,
                                                     const QVariantList &arguments)
{
    if (const auto silent = m_silentUntil.constFind(element.service); silent != m_silentUntil.constEnd() && !silent->hasExpired())
        return std::nullopt;
    if (m_answerLimit <= 0)
        return std::nullopt;
    std::optional<QDBusConnection> connection = bus();
    if (!connection)
        return std::nullopt;
    QDBusMessage request = QDBusMessage::createMethodCall(element.service, element.path, interface, method);
    request.setArguments(arguments);
    QDBusMessage reply = connection->call(request, QDBus::Block, m_answerLimit);
    // Only a whole time-out without an answer marks the application as hung: a shorter limit may
    // just have ended before a healthy application answered.
    if (m_answerLimit == m_callTimeout && reply.type() == QDBusMessage::ErrorMessage
        && (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply")
            || reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.Timeout")))
        m_silentUntil.insert(element.service, QDeadlineTimer(silencePause));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply;
}

std::optional<QVariant> AtSpiAccessibility::property(const Element &element, const QString &interface, const QString &name)
{
    const std::optional<QDBusMessage> reply = call(element, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("Get"), {interface, name});
    if (!reply)
        return std::nullopt;
    return reply->arguments().constFirst().value<QDBusVariant>().variant();
}

std::optional<AtSpiAccessibility::States> AtSpiAccessibility::states(const Element &element)
{
    const std::optional<QDBusMessage> reply = call(element, accessibleInterface, QStringLiteral("GetState"));
    if (!reply)
        return std::nullopt;
    const QList<quint32> words = qdbus_cast<QList<quint32>>(reply->arguments().constFirst());
    if (words.size() < 2)
        return std::nullopt;
    return States{words.at(0), words.at(1)};
}

QStringList AtSpiAccessibility::interfaces(const Element &element)
{
    const std::optional<QDBusMessage> reply = call(element, accessibleInterface, QStringLiteral("GetInterfaces"));
    return reply ? qdbus_cast<QStringList>(reply->arguments().constFirst()) : QStringList();
}

std::optional<QString> AtSpiAccessibility::text(const Element &element)
{
    const std::optional<QDBusMessage> reply = call(element, textInterface, QStringLiteral("GetText"), {0, -1});
    return reply ? std::optional<QString>(reply->arguments().constFirst().toString()) : std::nullopt;
}

std::optional<std::pair<int, int>> AtSpiAccessibility::selectionOrCaret(const Element &element)
{
    const std::optional<QDBusMessage> count = call(element, textInterface, QStringLiteral("GetNSelections"));
    if (!count)
        return std::nullopt;
    if (count->arguments().constFirst().toInt() >= 1) {
        const std::optional<QDBusMessage> range = call(element, textInterface, QStringLiteral("GetSelection"), {0});
        if (!range || range->arguments().size() < 2)
            return std::nullopt;
        return std::pair(range->arguments().at(0).toInt(), range->arguments().at(1).toInt());
    }
    const std::optional<QVariant> caret = property(element, textInterface, QStringLiteral("CaretOffset"));
    if (!caret)
        return std::nullopt;
    return std::pair(caret->toInt(), caret->toInt());
}

std::optional<Accessibility::Element> AtSpiAccessibility::focusedElement()
{
    if (const std::optional<Element> remembered = rememberedFocus(std::nullopt))
        return remembered;
    for (const Application &application : applications()) {
        if (const std::optional<Element> focused = focusWithin(windowsByActivity(application.root, true)))
            return remember(focused, application.processIdentifier);
    }
    return std::nullopt;
}

std::optional<Accessibility::Element> AtSpiAccessibility::focusedElement(qint32 processIdentifier)
{
    if (const std::optional<Element> remembered = rememberedFocus(processIdentifier))
        return remembered;
    const std::optional<Element> root = application(processIdentifier);
    return root ? remember(focusWithin(windowsByActivity(*root, false)), processIdentifier) : std::nullopt;
}

std::optional<Accessibility::Element> AtSpiAccessibility::focusedWindow(qint32 processIdentifier)
{
    const std::optional<Element> root = application(processIdentifier);
    if (!root)
        return std::nullopt;
    const QList<Element> windows = windowsByActivity(*root, false);
    return windows.isEmpty() ? std::nullopt : std::optional<Element>(windows.front());
}

std::optional<qint32> AtSpiAccessibility::processIdentifier(const Element &element)
{
    std::optional<QDBusConnection> connection = bus();
    if (!connection || !connection->interface())
        return std::nullopt;
    const QDBusReply<uint> pid = connection->interface()->servicePid(element.service);
    return pid.isValid() ? std::optional<qint32>(qint32(pid.value())) : std::nullopt;
}

std::optional<Accessibility::Value> AtSpiAccessibility::attribute(const Element &element, Attribute attribute)
{
    switch (attribute) {
    case Attribute::Role:
        return role(element);
    case Attribute::Subrole: {
        const QString name = roleName(element).value_or(QString());
        if (name == QStringLiteral("password text"))
            return secureTextFieldSubrole;
        if (name == QStringLiteral("terminal"))
            return terminalSubrole;
        return std::nullopt;
    }
    case Attribute::Title:
    case Attribute::Description: {
        const std::optional<QVariant> value = property(
            element, accessibleInterface, attribute == Attribute::Title ? QStringLiteral("Name") : QStringLiteral("Description"));
        return value ? std::optional<Value>(value->toString()) : std::nullopt;
    }
    case Attribute::Value: {
        const QStringList offered = interfaces(element);
        if (offered.contains(textInterface))
            return text(element);
        if (!offered.contains(valueInterface))
            return std::nullopt;
        const std::optional<QVariant> value = property(element, valueInterface, QStringLiteral("CurrentValue"));
        return value ? std::optional<Value>(value->toDouble()) : std::nullopt;
    }
    case Attribute::SelectedText: {
        if (!interfaces(element).contains(textInterface))
            return std::nullopt;
        // Cut from the whole text: toolkits disagree on the units of a partial GetText (Qt takes
        // UTF-16 units there, while its selections count characters). A caret alone gives the
        // empty text: the element has answered that nothing is selected.
        const std::optional<TextRange> range = selectedRange(element);
        if (!range)
            return std::nullopt;
        if (range->length == 0)
            return QString();
        const std::optional<QString> value = text(element);
        return value ? std::optional<Value>(value->mid(range->location, range->length)) : std::nullopt;
    }
    case Attribute::Help:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> AtSpiAccessibility::role(const Element &element)
{
    const std::optional<QString> name = roleName(element);
    if (!name)
        return std::nullopt;
    const bool multiLine = name == QStringLiteral("text") && states(element).value_or(States{}).has(State::MultiLine);
    return mappedRole(*name, multiLine);
}

std::optional<QString> AtSpiAccessibility::roleName(const Element &element)
{
    // An element keeps its role: the remembered focus is asked for it once.
    const bool remembered = m_lastFocus && m_lastFocus->element == element;
    if (remembered && m_lastFocus->roleName)
        return m_lastFocus->roleName;
    const std::optional<QDBusMessage> reply = call(element, accessibleInterface, QStringLiteral("GetRoleName"));
    const std::optional<QString> name = reply ? std::optional(reply->arguments().constFirst().toString()) : std::nullopt;
    if (remembered)
        m_lastFocus->roleName = name;
    return name;
}

std::optional<bool> AtSpiAccessibility::isEditable(const Element &element)
{
    const std::optional<States> set = states(element);
    return set ? std::optional<bool>(set->has(State::Editable)) : std::nullopt;
}

bool AtSpiAccessibility::isSettable(const Element &element, Settable attribute)
{
    const QStringList offered = interfaces(element);
    if (attribute == Settable::SelectedRange)
        return offered.contains(textInterface);
    return offered.contains(editableTextInterface) && isEditable(element).value_or(false);
}

std::optional<Accessibility::TextRange> AtSpiAccessibility::selectedRange(const Element &element)
{
    const std::optional<QString> value = text(element);
    if (!value)
        return std::nullopt;
    const std::optional<std::pair<int, int>> offsets = selectionOrCaret(element);
    if (!offsets)
        return std::nullopt;
    const qint64 start = utf16Offset(*value, std::min(offsets->first, offsets->second));
    const qint64 end = utf16Offset(*value, std::max(offsets->first, offsets->second));
    return TextRange{start, end - start};
}

std::optional<QRectF> AtSpiAccessibility::bounds(const Element &element)
{
    // Coordinates relative to the screen.
    const std::optional<QDBusMessage> reply = call(element, componentInterface, QStringLiteral("GetExtents"), {0u});
    if (!reply)
        return std::nullopt;
    const auto argument = reply->arguments().constFirst().value<QDBusArgument>();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRectF(x, y, width, height);
}

QList<Accessibility::Element> AtSpiAccessibility::children(const Element &element, Children which)
{
    QList<Element> all = allChildren(element);
    if (which == Children::All)
        return all;
    QList<Element> shown;
    for (const Element &child : all) {
        if (states(child).value_or(States{}).has(State::Showing))
            shown.append(child);
    }
    return shown;
}

QList<Accessibility::Element> AtSpiAccessibility::allChildren(const Element &element)
{
    const std::optional<QDBusMessage> reply = call(element, accessibleInterface, QStringLiteral("GetChildren"));
    return reply ? objectReferences(reply->arguments().constFirst()) : QList<Element>();
}

// The other applications on the bus with their processes. This program's own tree is left out:
// it cannot answer while its main thread waits for the answer.
QList<AtSpiAccessibility::Application> AtSpiAccessibility::applications()
{
    const auto own = qint32(QCoreApplication::applicationPid());
    QList<Application> others;
    for (const Element &root : allChildren({QStringLiteral("org.a11y.atspi.Registry"), rootPath})) {
        const std::optional<qint32> process = processIdentifier(root);
        if (process != own)
            others.append({root, process});
    }
    return others;
}

std::optional<Accessibility::Element> AtSpiAccessibility::application(qint32 processIdentifier)
{
    for (const Application &candidate : applications()) {
        if (candidate.processIdentifier == processIdentifier)
            return candidate.root;
    }
    return std::nullopt;
}

// The application's windows: the active ones first, then the others it shows (with
// `activeOnly`, the active ones alone).
QList<Accessibility::Element> AtSpiAccessibility::windowsByActivity(const Element &application, bool activeOnly)
{
    QList<Element> active;
    QList<Element> shown;
    for (const Element &window : allChildren(application)) {
        const States set = states(window).value_or(States{});
        if (set.has(State::Active))
            active.append(window);
        else if (!activeOnly && set.has(State::Showing))
            shown.append(window);
    }
    return active + shown;
}

std::optional<Accessibility::Element> AtSpiAccessibility::rememberedFocus(std::optional<qint32> processIdentifier)
{
    if (!m_lastFocus || (processIdentifier && m_lastFocus->processIdentifier != processIdentifier))
        return std::nullopt;
    const States set = states(m_lastFocus->element).value_or(States{});
    if (set.has(State::Focused) && set.has(State::Showing))
        return m_lastFocus->element;
    m_lastFocus.reset();
    return std::nullopt;
}

std::optional<Accessibility::Element> AtSpiAccessibility::remember(std::optional<Element> focused,
                                                                   std::optional<qint32> processIdentifier)
{
    if (focused && (!m_lastFocus || m_lastFocus->element != *focused))
        m_lastFocus = RememberedFocus{*focused, processIdentifier, std::nullopt};
    return focused;
}

// Breadth-first through the shown parts of the windows for the element with the focused state.
std::optional<Accessibility::Element> AtSpiAccessibility::focusWithin(const QList<Element> &windows)
{
    QList<Element> work = windows;
    for (qsizetype i = 0; i < work.size() && i < maxFocusSearchNodes; ++i) {
        const States set = states(work.at(i)).value_or(States{});
        if (set.has(State::Focused))
            return work.at(i);
        if (set.has(State::Showing))
            work.append(allChildren(work.at(i)));
    }
    return std::nullopt;
}
