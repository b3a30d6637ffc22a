#include "platform/linux/X11SelectionHolders.h"

#include "platform/PasteboardText.h"
#include "platform/linux/X11SelectionOwnerWatch.h"
#include "platform/linux/X11SelectionReader.h"
#include "platform/linux/XcbReply.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// A connection of its own, null when the X server cannot be reached.
xcb_connection_t *connect()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection))
        return connection;
    xcb_disconnect(connection);
    return nullptr;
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
    const auto reply = ownedReply(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr));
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
    const auto owner = ownedReply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    return windowProcess(connection, owner->owner);
}

// Notes the processes that the X server reports as the clipboard's new owners from the watch's
// start.
class X11ClipboardWatch final : public SelectionHolders::ClipboardWatch
{
public:
    QList<qint32> takers() override
    {
        for (const uint32_t owner : m_owners.newOwners()) {
            // An emptied clipboard has no taker.
            if (owner != XCB_WINDOW_NONE)
                m_takers.append(windowProcess(m_owners.connection(), owner).value_or(0));
        }
        return m_takers;
    }

private:
    X11SelectionOwnerWatch m_owners{QByteArrayLiteral("CLIPBOARD")};
    QList<qint32> m_takers;
};

} // namespace

X11SelectionHolders::~X11SelectionHolders()
{
    m_gone.cancel();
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

QCoro::Task<std::optional<QString>> X11SelectionHolders::primaryText(std::chrono::milliseconds limit)
{
    QCoro::Task<std::optional<Pasteboard::Content>> reading = X11SelectionReader::readOnOwnThread(
        QByteArrayLiteral("PRIMARY"), Pasteboard::ReadScope::Text, limit, m_gone.token());
    const std::optional<Pasteboard::Content> content = co_await std::move(reading);
    co_return content ? PasteboardText::read(*content) : std::nullopt;
}

std::unique_ptr<SelectionHolders::ClipboardWatch> X11SelectionHolders::watchClipboard()
{
    return std::make_unique<X11ClipboardWatch>();
}
