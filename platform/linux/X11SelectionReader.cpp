#include "platform/linux/X11SelectionReader.h"

#include "async/Error.h"
#include "async/ThreadWork.h"
#include "platform/linux/X11SelectionFormats.h"
#include "platform/linux/XcbAtom.h"
#include "platform/linux/XcbReply.h"

#include <QHash>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <poll.h>

namespace {

// How a conversion of the selection into one target ended.
enum class Conversion {
    // The data arrived whole.
    Converted,
    // The owner does not give this target.
    Refused,
    // The owner did not answer in time, the connection broke, or the data would not fit.
    Failed,
};

// One client of the X server asking a selection's owner for data, into a property of its own
// window, until a deadline.
class SelectionTransfer
{
public:
    explicit SelectionTransfer(QDeadlineTimer deadline)
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_deadline(deadline)
    {
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // The owner writes large data in pieces, each announced by a change of the property.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        m_property = atom("VENDRAL_SELECTION");
        m_incremental = atom("INCR");
        m_time = serverTime();
    }

    ~SelectionTransfer() { xcb_disconnect(m_connection); }
    SelectionTransfer(const SelectionTransfer &) = delete;
    SelectionTransfer &operator=(const SelectionTransfer &) = delete;

    bool isOpen() const
    {
        return !xcb_connection_has_error(m_connection) && m_property != XCB_ATOM_NONE && m_time != XCB_CURRENT_TIME;
    }

    xcb_atom_t atom(const QByteArray &name) const { return internAtom(m_connection, name); }

    bool hasOwner(xcb_atom_t selection) const
    {
        const auto reply = ownedReply(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    // The names of the atoms in a list of them, as the TARGETS target gives it, with each atom.
    QList<QPair<QByteArray, xcb_atom_t>> atomNames(const QByteArray &atoms) const
    {
        QList<xcb_atom_t> listed(atoms.size() / qsizetype(sizeof(xcb_atom_t)));
        std::memcpy(listed.data(), atoms.constData(), size_t(listed.size()) * sizeof(xcb_atom_t));
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (const xcb_atom_t listedAtom : listed)
            cookies.append(xcb_get_atom_name(m_connection, listedAtom));
        QList<QPair<QByteArray, xcb_atom_t>> names;
        for (qsizetype index = 0; index < cookies.size(); ++index) {
            const auto reply = ownedReply(xcb_get_atom_name_reply(m_connection, cookies[index], nullptr));
            if (reply)
                names.append(
                    {QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get())), listed[index]});
        }
        return names;
    }

    // Asks the owner to convert the selection into `target` and takes the data it writes, adding
    // no more than `budget` bytes to `data`.
    Conversion convert(xcb_atom_t selection, xcb_atom_t target, qint64 budget, QByteArray &data)
    {
        xcb_convert_selection(m_connection, m_window, selection, target, m_property, m_time);
        xcb_flush(m_connection);
        const auto notified = waitFor([&](const xcb_generic_event_t *event) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            return notify->requestor == m_window && notify->selection == selection && notify->target == target
                && isAnswerToThisTransfer(notify->time);
        });
        if (!notified)
            return Conversion::Failed;
        if (reinterpret_cast<const xcb_selection_notify_event_t *>(notified.get())->property == XCB_ATOM_NONE)
            return Conversion::Refused;
        const auto reply = takeProperty();
        if (!reply)
            return Conversion::Failed;
        if (reply->type == m_incremental)
            return receiveIncrements(budget, data);
        return append(*reply, budget, data) ? Conversion::Converted : Conversion::Failed;
    }

private:
    using Event = XcbReply<xcb_generic_event_t>;

    // The X server's time now: the stamp of an empty change to a property of the window. Null when
    // the server did not say by the deadline.
    xcb_timestamp_t serverTime()
    {
        const xcb_atom_t stamp = atom("VENDRAL_TIME_STAMP");
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        const auto changed = waitFor([this, stamp](const xcb_generic_event_t *event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            return notify->window == m_window && notify->atom == stamp;
        });
        return changed ? reinterpret_cast<const xcb_property_notify_event_t *>(changed.get())->time
                       : xcb_timestamp_t(XCB_CURRENT_TIME);
    }

    // The X server gives a new client the window ids of one that has gone, so an owner that was
    // slow to answer an earlier reader's request answers it to this window: its answer carries
    // that request's time, not this transfer's. An owner that leaves the time out is believed.
    bool isAnswerToThisTransfer(xcb_timestamp_t answered) const { return answered == m_time || answered == XCB_CURRENT_TIME; }

    // Reads the property whole and deletes it, which tells an owner sending in increments to go
    // on with the next one.
    XcbReply<xcb_get_property_reply_t> takeProperty() const
    {
        return ownedReply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
            nullptr));
    }

    static bool append(const xcb_get_property_reply_t &reply, qint64 budget, QByteArray &data)
    {
        const int length = xcb_get_property_value_length(&reply);
        if (data.size() + length > budget)
            return false;
        data.append(static_cast<const char *>(xcb_get_property_value(&reply)), length);
        return true;
    }

    // The increments of large data, each written once the last was taken; an empty one ends it.
    Conversion receiveIncrements(qint64 budget, QByteArray &data)
    {
        for (;;) {
            const auto written = waitFor([this](const xcb_generic_event_t *event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                return notify->window == m_window && notify->atom == m_property && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!written)
                return Conversion::Failed;
            const auto reply = takeProperty();
            if (!reply)
                return Conversion::Failed;
            if (xcb_get_property_value_length(reply.get()) == 0)
                return Conversion::Converted;
            if (!append(*reply, budget, data))
                return Conversion::Failed;
        }
    }

    // The first event that matches, dropping the others; null once the deadline has passed or the
    // connection broke.
    Event waitFor(const std::function<bool(const xcb_generic_event_t *)> &matches)
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                Event held = ownedReply(event);
                if (matches(event))
                    return held;
            }
            if (xcb_connection_has_error(m_connection) || m_deadline.hasExpired())
                return Event(nullptr, &std::free);
            pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&socket, 1, int(std::min<qint64>(m_deadline.remainingTime(), 1000)));
        }
    }

    xcb_connection_t *m_connection;
    QDeadlineTimer m_deadline;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incremental = XCB_ATOM_NONE;
    // The time that this transfer's requests carry, which their answers repeat.
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
};

} // namespace

std::optional<Pasteboard::Content> X11SelectionReader::read(const QByteArray &selectionName, Pasteboard::ReadScope scope,
                                                            QDeadlineTimer deadline)
{
    SelectionTransfer transfer(deadline);
    if (!transfer.isOpen())
        return std::nullopt;
    const xcb_atom_t selection = transfer.atom(selectionName);
    if (!transfer.hasOwner(selection))
        return Pasteboard::Content();
    QByteArray targets;
    if (transfer.convert(selection, transfer.atom("TARGETS"), maxContentBytes, targets) != Conversion::Converted)
        return std::nullopt;
    QList<QByteArray> offered;
    QHash<QByteArray, xcb_atom_t> atoms;
    for (const auto &[name, atom] : transfer.atomNames(targets)) {
        offered.append(name);
        atoms.insert(name, atom);
    }
    Pasteboard::ItemData item;
    qint64 kept = 0;
    for (const X11SelectionFormats::Wanted &wanted : X11SelectionFormats::choose(offered, scope)) {
        QByteArray data;
        switch (transfer.convert(selection, atoms.value(wanted.target), maxContentBytes - kept, data)) {
        case Conversion::Failed:
            return std::nullopt;
        case Conversion::Refused:
            continue;
        case Conversion::Converted:
            break;
        }
        kept += data.size();
        item.append({wanted.type, wanted.latin1 ? QString::fromLatin1(data).toUtf8() : data});
    }
    return item.isEmpty() ? Pasteboard::Content() : Pasteboard::Content{item};
}

QCoro::Task<std::optional<Pasteboard::Content>> X11SelectionReader::readOnOwnThread(QByteArray selection,
                                                                                    Pasteboard::ReadScope scope,
                                                                                    std::chrono::milliseconds limit,
                                                                                    async::CancellationToken token)
{
    const QDeadlineTimer deadline(limit);
    std::function<std::optional<Pasteboard::Content>()> work = [selection, scope, deadline] {
        return read(selection, scope, deadline);
    };
    try {
        co_return co_await async::runOnOwnThread(std::move(work), std::move(token));
    } catch (const async::Error &) {
        co_return std::nullopt;
    }
}
