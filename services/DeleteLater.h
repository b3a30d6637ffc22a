#pragma once

#include <QObject>

#include <memory>

// A deleter for QObjects that a coroutine owns: a coroutine resumed from one of an object's
// signals is still inside that signal when it ends, so the object is deleted from the event loop.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<typename T>
using DeletedLater = std::unique_ptr<T, DeleteLater>;

template<typename T>
DeletedLater<T> deletedLater(std::unique_ptr<T> object)
{
    return DeletedLater<T>(object.release());
}
