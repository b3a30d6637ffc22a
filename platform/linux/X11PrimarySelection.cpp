#include "platform/linux/X11PrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply>
ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = owned(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a window property, empty when it is missing or the window is gone.
QList<quint32> longProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const auto reply = owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 1 << 16), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The windows that may carry the owning client's _NET_WM_PID: the owner itself, the window
// manager's client list and the root's children (the list is missing without a window manager).
QList<xcb_window_t> candidateWindows(xcb_connection_t *connection, xcb_window_t root, xcb_window_t owner)
{
    QList<xcb_window_t> windows{owner};
    windows.append(longProperty(connection, root, atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW));
    const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        windows.append(QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get())));
    }
    return windows;
}

// The window that holds the selection, XCB_WINDOW_NONE when none does; absent when the server
// did not answer.
std::optional<xcb_window_t> selectionOwner(xcb_connection_t *connection)
{
    const auto owner = owned(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY), nullptr));
    return owner ? std::optional(owner->owner) : std::nullopt;
}

std::optional<qint32> ownerProcess(xcb_connection_t *connection, xcb_window_t owner)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const quint32 client = owner & ~setup->resource_id_mask;
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    for (const xcb_window_t window : candidateWindows(connection, root, owner)) {
        if ((window & ~setup->resource_id_mask) != client)
            continue;
        const QList<quint32> pid = longProperty(connection, window, pidAtom, XCB_ATOM_CARDINAL);
        if (!pid.isEmpty() && pid.front() != 0)
            return qint32(pid.front());
    }
    return std::nullopt;
}

} // namespace

X11PrimarySelection::~X11PrimarySelection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_connection_t *X11PrimarySelection::connection()
{
    if (m_connection && xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    if (!m_connection)
        m_connection = xcb_connect(nullptr, nullptr);
    return xcb_connection_has_error(m_connection) ? nullptr : m_connection;
}

std::optional<PrimarySelection::Content> X11PrimarySelection::read()
{
    const std::optional<xcb_window_t> owner = ownerWindow();
    const xcb_window_t window = owner.value_or(XCB_WINDOW_NONE);
    // Nobody holds it: nothing to ask Qt for, whose request would wait for the server's refusal.
    if (owner && window == XCB_WINDOW_NONE)
        return std::nullopt;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    if (!mime || !mime->hasText() || mime->text().isEmpty())
        return std::nullopt;
    Content content;
    content.text = mime->text();
    content.concealed = mime->data(QStringLiteral("x-kde-passwordManagerHint")).trimmed() == "secret";
    if (owner)
        content.ownerProcessIdentifier = ownerProcess(m_connection, window);
    return content;
}

std::optional<bool> X11PrimarySelection::isHeld()
{
    const std::optional<xcb_window_t> owner = ownerWindow();
    return owner ? std::optional(*owner != XCB_WINDOW_NONE) : std::nullopt;
}

std::optional<uint32_t> X11PrimarySelection::ownerWindow()
{
    xcb_connection_t *server = connection();
    return server ? selectionOwner(server) : std::nullopt;
}
