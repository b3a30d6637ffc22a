#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

// Other applications' accessibility trees: the focused element and window of an application, and
// the attributes the dictation context reads from an element. Roles use one vocabulary on every
// desktop ("AXTextField", "AXWebArea", "AXScrollArea", "AXGroup" ...), mapped by the backend from
// its own role names. Every call asks the other application afresh and answers absent (or false,
// or no children) when it cannot: when the element lacks what is asked, or the call fails or gets
// no answer in time. Main thread.
class Accessibility
{
public:
    // One element of another application's tree; only meaningful to the backend that gave it.
    struct Element
    {
        QString service;
        QString path;
        friend bool operator==(const Element &, const Element &) = default;
    };

    // What a text-valued attribute holds: text, or a number (a slider's value, say).
    using Value = std::variant<QString, double>;

    enum class Attribute {
        Role,
        // A finer role: "AXSecureTextField" for a password field, "AXTerminal" for a terminal's
        // screen.
        Subrole,
        Title,
        Value,
        Description,
        Help,
        // The selected text: an empty text when the element answered that nothing is selected
        // (a caret alone); absent when it cannot say (it has no text, or the call failed).
        SelectedText,
    };

    // Attributes that may be writable.
    enum class Settable {
        Value,
        SelectedRange,
    };

    enum class Children {
        // Only the children shown on screen.
        Visible,
        All,
    };

    // A selection in UTF-16 code units from the start of the element's value; length 0 is a caret.
    struct TextRange
    {
        qint64 location = 0;
        qint64 length = 0;
        friend bool operator==(const TextRange &, const TextRange &) = default;
    };

    static inline const QString secureTextFieldSubrole = QStringLiteral("AXSecureTextField");
    static inline const QString terminalSubrole = QStringLiteral("AXTerminal");

    virtual ~Accessibility() = default;

    // Every call from now on waits at most this long for the other application's answer (and
    // never longer than the backend's own time-out); one that gets no answer by then answers
    // nothing. Lets a caller share a time budget among many calls.
    virtual void setAnswerLimit(std::chrono::milliseconds limit) = 0;

    // The element that has the keyboard focus on the whole desktop, whichever application owns it.
    virtual std::optional<Element> focusedElement() = 0;
    // The focused element within the application of the process.
    virtual std::optional<Element> focusedElement(qint32 processIdentifier) = 0;
    // The application's focused window (its active one, else the first one it shows).
    virtual std::optional<Element> focusedWindow(qint32 processIdentifier) = 0;
    // The process that owns the element.
    virtual std::optional<qint32> processIdentifier(const Element &element) = 0;

    virtual std::optional<Value> attribute(const Element &element, Attribute attribute) = 0;
    // Absent when the element does not say.
    virtual std::optional<bool> isEditable(const Element &element) = 0;
    virtual bool isSettable(const Element &element, Settable attribute) = 0;
    virtual std::optional<TextRange> selectedRange(const Element &element) = 0;
    // The element's position and size in screen coordinates (origin top left), as reported; the
    // size may be empty.
    virtual std::optional<QRectF> bounds(const Element &element) = 0;
    // In the order the application gives them.
    virtual QList<Element> children(const Element &element, Children which) = 0;
};
