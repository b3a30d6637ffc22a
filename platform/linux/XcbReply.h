#pragma once

#include <cstdlib>
#include <memory>

// A reply of the X server as xcb hands it over: the caller frees it with free().
template<typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply>
XcbReply<Reply> ownedReply(Reply *reply)
{
    return XcbReply<Reply>(reply, &std::free);
}
