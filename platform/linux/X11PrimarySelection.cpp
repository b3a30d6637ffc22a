#include "platform/linux/X11PrimarySelection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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

std::optional<bool> X11PrimarySelection::isHeld()
{
    xcb_connection_t *server = connection();
    if (!server)
        return std::nullopt;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(server, xcb_get_selection_owner(server, XCB_ATOM_PRIMARY), nullptr), &std::free);
    return owner ? std::optional(owner->owner != XCB_WINDOW_NONE) : std::nullopt;
}
