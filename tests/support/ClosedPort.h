#pragma once

#include <QtGlobal>

namespace testsupport {

// A loopback TCP port on which nothing listens, held for the object's lifetime: the socket is
// bound but never listens, so a connection to it is refused, and no other process (another test
// running in parallel) can take the port meanwhile.
class ClosedPort
{
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

} // namespace testsupport
