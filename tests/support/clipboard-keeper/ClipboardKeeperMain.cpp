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
//
// Standard output, one line each:
//   owns <n>          with --text, once it owns the clipboard: the length of the text
//   ready <pid>       once it watches the clipboard
//   refilled <n>      at every refill: the length of the text put back, in UTF-16 units
//   took over <n>     at every take-over: the length of the text taken, in UTF-16 units
// The program ends when its standard input closes.
//
// Only the clipboard is watched: the primary selection is left to its owners.
#include <QClipboard>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const char name[] = "CLIPBOARD";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr), &std::free);
    if (!atom)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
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

// Quits when the standard input closes; what comes on it is not read.
void quitWhenStandardInputCloses()
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qGuiApp);
    QObject::connect(input, &QSocketNotifier::activated, [] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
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
    parser.addOptions({refillOption, takeOverOption, textOption});
    parser.process(app);

    QClipboard &clipboard = *QGuiApplication::clipboard();
    if (parser.isSet(textOption))
        own(clipboard, parser.value(textOption), "owns");
    keepClipboard(clipboard, parser.isSet(refillOption), parser.isSet(takeOverOption), parser.value(textOption));
    quitWhenStandardInputCloses();
    writeLine("ready " + QByteArray::number(QCoreApplication::applicationPid()));
    return QGuiApplication::exec();
}
