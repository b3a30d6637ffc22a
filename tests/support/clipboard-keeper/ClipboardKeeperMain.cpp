// A clipboard manager on the X server, for the tests of a program that borrows the clipboard (a
// copy of the selected text, a paste) while one runs. Managers do one or both of two things, each
// at once, within the time a program takes to look at the clipboard again:
//
// Options:
//   --refill          when nobody owns the clipboard any more, owns it again with the last text it
//                     saw there: an emptied clipboard does not stay empty
//   --take-over       whenever another application puts new content on the clipboard, reads its
//                     text and owns the clipboard with it: the application that wrote it is no
//                     longer asked for it, nor told when it is pasted
//   --text <text>     owns the clipboard with that text at the start, as the user's clipboard
//   --picture <w>x<h> owns the clipboard with a picture of that size at the start, offered in every
//                     format Qt can write and encoded anew at each request, as a toolkit does
//                     after "copy image"
//   --photo           the picture is grainy, as a photo is: it compresses hardly at all (a
//                     2600x2600 one is about 20 MB as PNG)
//   --answer-delay <ms>
//                     holds each answer to another application's request for the content that
//                     long first, as a busy program encoding a large picture
//
// Standard output, one line each:
//   owns <n>          with --text, once it owns the clipboard: the length of the text
//   owns picture      with --picture, once it owns the clipboard
//   answered <n>      at every answer with its own content: how many it gave so far
//   ready <pid>       once it watches the clipboard
//   refilled <n>      at every refill: the length of the text put back, in UTF-16 units
//   took over <n>     at every take-over: the length of the text taken, in UTF-16 units
// Standard input: any line owns the clipboard again with the --text or --picture content, as the
// user copying it anew. The program ends when its standard input closes.
//
// Only the clipboard is watched: the primary selection is left to its owners.
#include "platform/linux/XcbAtom.h"

#include <QClipboard>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Whether some window owns the clipboard. Emptying the clipboard gives it to no one; Qt says that
// it changed, as it says when another application takes it.
bool clipboardIsOwned()
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_atom_t clipboard = internAtom(connection, QByteArrayLiteral("CLIPBOARD"));
    if (clipboard == XCB_ATOM_NONE)
        return false;
    const auto owner = ownedReply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// The program's own content: each answer to a request for it waits `delay` first, and is counted.
class AnsweringMimeData final : public QMimeData
{
public:
    explicit AnsweringMimeData(int delay)
        : m_delay(delay)
    {
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        QThread::msleep(static_cast<unsigned long>(m_delay));
        writeLine("answered " + QByteArray::number(++m_answers));
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    int m_delay;
    mutable int m_answers = 0;
};

// Bands of colour with a pattern across them, as a screenshot compresses; grainy, every pixel of
// its own, as a photo does not.
QImage picture(const QSize &size, bool grainy)
{
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        for (int y = 0; y < size.height(); y += 8)
            painter.fillRect(0, y, size.width(), 8, QColor::fromHsv((y * 7) % 360, 160, 220));
        for (int x = 0; x < size.width(); x += 13)
            painter.drawLine(x, 0, size.width() - x, size.height());
    }
    if (!grainy)
        return image;
    QRandomGenerator grain(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] ^= grain.generate() & 0x3f3f3f;
    }
    return image;
}

// Owns the clipboard with a picture, and says so.
void ownPicture(QClipboard &clipboard, const QImage &image, int answerDelay)
{
    const QSignalBlocker ownChange(clipboard);
    auto *content = new AnsweringMimeData(answerDelay);
    content->setImageData(image);
    clipboard.setMimeData(content);
    writeLine("owns picture");
}

// Owns the clipboard with `text`, and says so. Qt says at once that the clipboard changed: that
// change, this program's own, is not one to answer.
void own(QClipboard &clipboard, const QString &text, const QByteArray &what)
{
    const QSignalBlocker ownChange(clipboard);
    clipboard.setText(text);
    writeLine(what + ' ' + QByteArray::number(text.size()));
}

// Watches the clipboard's changes by other applications: an emptied clipboard gets the last text
// seen back (with `refill`), another application's new text becomes this program's (with
// `takeOver`). `lastSeen` is the text seen so far.
void keepClipboard(QClipboard &clipboard, bool refill, bool takeOver, QString lastSeen)
{
    QObject::connect(&clipboard, &QClipboard::changed, [&clipboard, refill, takeOver, lastSeen](QClipboard::Mode mode) mutable {
        // Only changes by other applications come here, and QClipboard::ownsClipboard() cannot
        // tell: after another application emptied the clipboard it still says true.
        if (mode != QClipboard::Clipboard)
            return;
        if (!clipboardIsOwned()) {
            if (refill && !lastSeen.isEmpty())
                own(clipboard, lastSeen, "refilled");
            return;
        }
        const QString text = clipboard.text();
        if (text.isEmpty())
            return;
        lastSeen = text;
        if (takeOver)
            own(clipboard, text, "took over");
    });
}

// Quits when the standard input closes; anything that comes on it makes the program own the
// clipboard again with its content, through `ownAgain`.
void followStandardInput(std::function<void()> ownAgain)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qGuiApp);
    QObject::connect(input, &QSocketNotifier::activated, [ownAgain = std::move(ownAgain)] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
        else
            ownAgain();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // A manager is an X client like the applications whose clipboard it keeps.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption refillOption(QStringLiteral("refill"), QStringLiteral("Refill the emptied clipboard."));
    const QCommandLineOption takeOverOption(QStringLiteral("take-over"), QStringLiteral("Own every new content."));
    const QCommandLineOption textOption(QStringLiteral("text"), QStringLiteral("Own the clipboard with this text."),
                                        QStringLiteral("text"));
    const QCommandLineOption pictureOption(QStringLiteral("picture"), QStringLiteral("Own the clipboard with a picture."),
                                           QStringLiteral("size"));
    const QCommandLineOption photoOption(QStringLiteral("photo"), QStringLiteral("Make the picture grainy."));
    const QCommandLineOption delayOption(QStringLiteral("answer-delay"), QStringLiteral("Hold each answer this long."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({refillOption, takeOverOption, textOption, pictureOption, photoOption, delayOption});
    parser.process(app);

    QClipboard &clipboard = *QGuiApplication::clipboard();
    const QStringList pictureSize = parser.value(pictureOption).split(QLatin1Char('x'));
    const QImage image = parser.isSet(pictureOption)
        ? picture(QSize(pictureSize.value(0).toInt(), pictureSize.value(1).toInt()), parser.isSet(photoOption))
        : QImage();
    const auto ownContent = [&clipboard, &parser, &textOption, &delayOption, image] {
        if (parser.isSet(textOption))
            own(clipboard, parser.value(textOption), "owns");
        if (!image.isNull())
            ownPicture(clipboard, image, parser.value(delayOption).toInt());
    };
    ownContent();
    keepClipboard(clipboard, parser.isSet(refillOption), parser.isSet(takeOverOption), parser.value(textOption));
    followStandardInput(ownContent);
    writeLine("ready " + QByteArray::number(QCoreApplication::applicationPid()));
    return QGuiApplication::exec();
}
