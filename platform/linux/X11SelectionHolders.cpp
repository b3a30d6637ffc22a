#include "platform/linux/X11SelectionHolders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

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

// A connection of its own, null when the X server cannot be reached.
xcb_connection_t *connect()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection))
        return connection;
    xcb_disconnect(connection);
    return nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = owned(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Waits until the X server has handled every request sent so far, and sent what they caused.
void sync(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The process of the client that made the window, as the X server knows it (the X-Resource
// extension); absent when the server cannot tell (a remote client, a server without the
// extension).
std::optional<qint32> windowProcess(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present)
        return std::nullopt;
    std::free(xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto reply = owned(xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr));
    if (!reply)
        return std::nullopt;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem; xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
            && xcb_res_client_id_value_value_length(ids.data) == 1)
            return qint32(*xcb_res_client_id_value_value(ids.data));
    }
    return std::nullopt;
}

// The process whose window owns the selection; absent when nobody owns it or whose it is cannot
// be told.
std::optional<qint32> selectionHolderProcess(xcb_connection_t *connection, xcb_atom_t selection)
{
    const auto owner = owned(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    return windowProcess(connection, owner->owner);
}

// Notes the owners that the X server reports for the clipboard from the watch's start.
class X11ClipboardWatch final : public SelectionHolders::ClipboardWatch
{
public:
    X11ClipboardWatch()
        : m_connection(connect())
    {
        if (!m_connection)
            return;
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present)
            return;
        std::free(xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
        m_notifyEvent = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_xfixes_select_selection_input(m_connection, root, atom(m_connection, "CLIPBOARD"),
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        // From here on the server reports every change, whichever client's request it handles next.
        sync(m_connection);
        m_watching = true;
    }

    ~X11ClipboardWatch() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    X11ClipboardWatch(const X11ClipboardWatch &) = delete;
    X11ClipboardWatch &operator=(const X11ClipboardWatch &) = delete;

    QList<qint32> takers() override
    {
        if (!m_watching || xcb_connection_has_error(m_connection))
            return m_takers;
        sync(m_connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == m_notifyEvent) {
                const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
                // An emptied clipboard has no taker.
                if (notify->owner != XCB_WINDOW_NONE)
                    m_takers.append(windowProcess(m_connection, notify->owner).value_or(0));
            }
            std::free(event);
        }
        return m_takers;
    }

private:
    xcb_connection_t *m_connection;
    uint8_t m_notifyEvent = 0;
    bool m_watching = false;
    QList<qint32> m_takers;
};

} // namespace

X11SelectionHolders::~X11SelectionHolders()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_connection_t *X11SelectionHolders::connection()
{
    if (m_connection && xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    if (!m_connection)
        m_connection = connect();
    return m_connection;
}

std::optional<qint32> X11SelectionHolders::primaryHolder()
{
    xcb_connection_t *server = connection();
    if (!server)
        return std::nullopt;
    return selectionHolderProcess(server, XCB_ATOM_PRIMARY);
}

std::optional<QString> X11SelectionHolders::primaryText()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

std::unique_ptr<SelectionHolders::ClipboardWatch> X11SelectionHolders::watchClipboard()
{
    return std::make_unique<X11ClipboardWatch>();
}
