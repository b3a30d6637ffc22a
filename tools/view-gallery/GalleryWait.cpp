#include "tools/view-gallery/GalleryWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <stdexcept>
#include <string>

void waitInGallery(const std::function<bool()> &condition, const char *what)
{
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!condition()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("gave up waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}
