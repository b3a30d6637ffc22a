#pragma once

#include "platform/linux/XcbReply.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>

// The X server's atom for `name`, made if it has none yet; XCB_ATOM_NONE when the server did not
// answer.
inline xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    const auto reply = ownedReply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
