#include "platform/linux/X11KeyboardInputSources.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

class KeyboardConnection
{
public:
    KeyboardConnection()
    {
        int event = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        int reason = 0;
        m_display = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
    }
    ~KeyboardConnection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    KeyboardConnection(const KeyboardConnection &) = delete;
    KeyboardConnection &operator=(const KeyboardConnection &) = delete;

    Display *display() const { return m_display; }

    std::optional<qint32> currentGroup() const
    {
        XkbStateRec state{};
        if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success)
            return std::nullopt;
        return qint32(state.group);
    }

    // One name per group of the keymap, empty where a group has none.
    QStringList groupNames() const
    {
        QStringList names;
        XkbDescPtr keyboard = XkbAllocKeyboard();
        if (!keyboard)
            return names;
        if (XkbGetControls(m_display, XkbAllControlsMask, keyboard) == Success
            && XkbGetNames(m_display, XkbGroupNamesMask, keyboard) == Success) {
            for (int group = 0; group < keyboard->ctrls->num_groups && group < XkbNumKbdGroups; ++group)
                names << atomName(keyboard->names->groups[group]);
        }
        XkbFreeKeyboard(keyboard, 0, True);
        return names;
    }

private:
    QString atomName(Atom atom) const
    {
        if (atom == None)
            return {};
        char *name = XGetAtomName(m_display, atom);
        const QString text = QString::fromUtf8(name);
        XFree(name);
        return text;
    }

    Display *m_display = nullptr;
};

} // namespace

std::optional<KeyboardInputSource> X11KeyboardInputSources::currentSource()
{
    const KeyboardConnection connection;
    if (!connection.display())
        return std::nullopt;
    const std::optional<qint32> group = connection.currentGroup();
    if (!group)
        return std::nullopt;
    const QString name = connection.groupNames().value(*group);
    return KeyboardInputSource{*group, name.isEmpty() ? std::nullopt : std::optional<QString>(name)};
}

qint32 X11KeyboardInputSources::select(const KeyboardInputSource &source)
{
    const KeyboardConnection connection;
    if (!connection.display())
        return noDisplayStatus;
    const std::optional<qint32> group = groupOf(source, connection.groupNames());
    if (!group)
        return noSuchSourceStatus;
    XkbLockGroup(connection.display(), XkbUseCoreKbd, unsigned(*group));
    XSync(connection.display(), False);
    return connection.currentGroup() == group ? successStatus : notSelectedStatus;
}

std::optional<qint32> X11KeyboardInputSources::groupOf(const KeyboardInputSource &source, const QStringList &groupNames)
{
    if (!source.identifier)
        return source.index >= 0 && source.index < groupNames.size() ? std::optional<qint32>(source.index) : std::nullopt;
    if (groupNames.value(source.index) == *source.identifier)
        return source.index;
    const qsizetype found = groupNames.indexOf(*source.identifier);
    return found < 0 ? std::nullopt : std::optional<qint32>(qint32(found));
}
