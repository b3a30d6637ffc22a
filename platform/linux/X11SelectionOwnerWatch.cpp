#include "platform/linux/X11SelectionOwnerWatch.h"

#include "platform/linux/XcbAtom.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace {

// Waits until the X server has handled every request sent so far, and sent what they caused.
void sync(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

X11SelectionOwnerWatch::X11SelectionOwnerWatch(const QByteArray &selection)
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    std::free(xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
    m_notifyEvent = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_xfixes_select_selection_input(m_connection, root, internAtom(m_connection, selection),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // From here on the server reports every change, whichever client's request it handles next.
    sync(m_connection);
    m_watching = true;
}

X11SelectionOwnerWatch::~X11SelectionOwnerWatch()
{
    xcb_disconnect(m_connection);
}

QList<uint32_t> X11SelectionOwnerWatch::newOwners()
{
    QList<uint32_t> owners;
    if (!m_watching || xcb_connection_has_error(m_connection))
        return owners;
    sync(m_connection);
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == m_notifyEvent) {
            const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
            owners.append(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? notify->owner
                                                                                            : uint32_t(XCB_WINDOW_NONE));
        }
        std::free(event);
    }
    return owners;
}
