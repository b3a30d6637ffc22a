// Another application on the X server, for tests and benchmarks that read from or type into a
// program other than their own: a window titled "text target" with a line edit and, below it, a
// password field.
//
// Options:
//   --text <text>             the line edit's text at the start
//   --select <start>,<end>    positions start to end selected (equal positions put the caret there)
//   --primary                 owns the primary selection with the selected text
//   --stall <ms>              at the line edit's first change, holds the main thread for <ms>
//                             milliseconds: meanwhile it handles no event, as a busy program
//   --copy-line               as some editors, a copy with nothing selected (Ctrl+C, Ctrl+Insert:
//                             any key of QKeySequence::Copy) copies the whole line followed by a
//                             line break; with a selection it copies the selection
//   --interrupt-on-ctrl-c     as a terminal panel inside an editor, Ctrl+C is an interrupt: it
//                             copies nothing and writes "interrupted"; Ctrl+Insert still copies
//   --terminal-panel          as an editor with a terminal panel: loads the VTE terminal widget's
//                             library (libvte-2.91.so.0), and the Insert key, with or without
//                             modifiers, is input to the program in the panel: the text of its
//                             escape sequence ("\x1b[2;5~" for Ctrl+Insert) goes in at the caret
//   --insert-toggles-overwrite
//                             as Vim, Insert (not Shift+Insert, a paste) switches overwriting on and
//                             off; while it is on, text typed or pasted replaces the characters
//                             after the caret
//   --copy-inactive-region    as Emacs, a copy takes the last text selected, even after it was
//                             deselected, and a copy of a selection deselects it
//   --application-name <name> the application's name, which Qt makes its window class (WM_CLASS)
//                             with the first letter upper-cased: "gvim" gives "Gvim", as Vim's
//
// Standard output, one line each:
//   ready <pid>               once the window is active and the line edit has the focus
//   length <n> <ms>           at every change: the length of the line edit's text in UTF-16 units,
//                             and when it changed, in milliseconds of the monotonic clock (what
//                             QDeadlineTimer::current() and Qt's "%{time boot}" log field read)
//   selected <n>              at every change of the selection: the length of the line edit's
//                             selected text in UTF-16 units (0 when nothing is selected)
//   text <base64 UTF-8>       the answer to "show": the line edit's whole text
//   cleared                   the answer to "clear"
//   interrupted               at every Ctrl+C, with --interrupt-on-ctrl-c
//   insert                    at every press of the Insert key, with or without modifiers
//   overwrite <on|off>        at every switch of overwriting, with --insert-toggles-overwrite
//
// Standard input, one line each:
//   show                      answers with the text
//   clear                     empties the line edit, then answers "cleared"
//   focus password            gives the keyboard focus to the password field
// The program ends when its standard input closes.
//
// A change writes a short line, not the text: a reader that is busy typing into this program
// does not read, and lines that grow with the text would fill the pipe and stop this program
// while keys are still coming.
#include "TargetLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

namespace {

void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Selects the positions "<start>,<end>" of the line edit, or puts the caret at start when the two
// are equal.
void select(QLineEdit &edit, const QString &range)
{
    const QStringList positions = range.split(QLatin1Char(','));
    const int start = positions.value(0).toInt();
    const int end = positions.value(1).toInt();
    if (end > start)
        edit.setSelection(start, end - start);
    else
        edit.setCursorPosition(start);
}

// Makes this program the owner of the primary selection, holding the line edit's selected text.
void ownPrimarySelection(const QLineEdit &edit)
{
    QGuiApplication::clipboard()->setText(edit.selectedText(), QClipboard::Selection);
}

// Writes "ready <pid>" once the window is active and the line edit has the keyboard focus. Without
// a window manager the activation can be lost to another window: it is asked for again until then.
void reportReadyWhenFocused(QWidget &window, QLineEdit &edit)
{
    window.activateWindow();
    edit.setFocus();
    auto *untilFocused = new QTimer(&window);
    QObject::connect(untilFocused, &QTimer::timeout, [&window, &edit, untilFocused] {
        if (!window.isActiveWindow() || !edit.hasFocus()) {
            window.activateWindow();
            return;
        }
        untilFocused->stop();
        writeLine("ready " + QByteArray::number(QCoreApplication::applicationPid()));
    });
    untilFocused->start(20);
}

// Runs the commands of the standard input, one a line, and quits when it closes.
void followStandardInput(QLineEdit &edit)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &edit);
    QObject::connect(input, &QSocketNotifier::activated, [&edit, pending = QByteArray()]() mutable {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            if (command == "show")
                writeLine("text " + edit.text().toUtf8().toBase64());
            else if (command == "clear") {
                edit.clear();
                writeLine("cleared");
            } else if (command == "focus password") {
                for (QLineEdit *field : edit.window()->findChildren<QLineEdit *>()) {
                    if (field->echoMode() == QLineEdit::Password)
                        field->setFocus();
                }
            }
        }
    });
}

// Maps the VTE terminal widget's library into this program, as an editor does that hosts a
// terminal panel made with it; nothing of it is used. False, said on the standard error, when it
// cannot.
bool loadTerminalWidget()
{
    if (dlopen("libvte-2.91.so.0", RTLD_NOW | RTLD_LOCAL))
        return true;
    std::fprintf(stderr, "vendral_text_target: %s\n", dlerror());
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // What the users of this program test is a real X application: its window, keyboard focus,
    // selection and keyboard input.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption textOption(QStringLiteral("text"), QStringLiteral("Initial text."), QStringLiteral("text"));
    const QCommandLineOption selectOption(QStringLiteral("select"), QStringLiteral("Selected positions."),
                                          QStringLiteral("start,end"));
    const QCommandLineOption primaryOption(QStringLiteral("primary"), QStringLiteral("Own the primary selection."));
    const QCommandLineOption stallOption(QStringLiteral("stall"), QStringLiteral("Stall at the first change."),
                                         QStringLiteral("ms"));
    const QCommandLineOption copyLineOption(QStringLiteral("copy-line"),
                                            QStringLiteral("Copy the line when nothing is selected."));
    const QCommandLineOption interruptOption(QStringLiteral("interrupt-on-ctrl-c"),
                                             QStringLiteral("Take Ctrl+C for an interrupt."));
    const QCommandLineOption terminalOption(QStringLiteral("terminal-panel"),
                                            QStringLiteral("Load a terminal widget; Insert is input to its program."));
    const QCommandLineOption overwriteOption(QStringLiteral("insert-toggles-overwrite"),
                                             QStringLiteral("Switch overwriting with Insert."));
    const QCommandLineOption regionOption(QStringLiteral("copy-inactive-region"),
                                          QStringLiteral("Copy the last selection after it was deselected."));
    const QCommandLineOption nameOption(QStringLiteral("application-name"), QStringLiteral("The application's name."),
                                        QStringLiteral("name"));
    parser.addOptions({textOption, selectOption, primaryOption, stallOption, copyLineOption, interruptOption, terminalOption,
                       overwriteOption, regionOption, nameOption});
    parser.process(app);
    if (parser.isSet(nameOption))
        QCoreApplication::setApplicationName(parser.value(nameOption));
    if (parser.isSet(terminalOption) && !loadTerminalWidget())
        return 1;

    QWidget window;
    window.setWindowTitle(QStringLiteral("text target"));
    window.resize(600, 80);
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TargetLineEdit({parser.isSet(copyLineOption), parser.isSet(interruptOption), parser.isSet(terminalOption),
                                     parser.isSet(overwriteOption), parser.isSet(regionOption)});
    edit->setText(parser.value(textOption));
    // Long texts typed or pasted in arrive whole, beyond the default limit of 32767.
    edit->setMaxLength(1 << 20);
    auto *password = new QLineEdit(QStringLiteral("hunter2"));
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    layout->addWidget(password);
    if (parser.isSet(selectOption))
        select(*edit, parser.value(selectOption));
    if (parser.isSet(primaryOption))
        ownPrimarySelection(*edit);
    QObject::connect(edit, &QLineEdit::textChanged, [](const QString &text) {
        writeLine("length " + QByteArray::number(text.size()) + ' ' + QByteArray::number(QDeadlineTimer::current().deadline()));
    });
    QObject::connect(edit, &QLineEdit::selectionChanged, edit,
                     [edit] { writeLine("selected " + QByteArray::number(edit->selectedText().size())); });
    QObject::connect(edit, &TargetLineEdit::interrupted, [] { writeLine("interrupted"); });
    QObject::connect(edit, &TargetLineEdit::insertPressed, [] { writeLine("insert"); });
    QObject::connect(edit, &TargetLineEdit::overwritingChanged,
                     [](bool overwriting) { writeLine(overwriting ? "overwrite on" : "overwrite off"); });
    if (parser.isSet(stallOption)) {
        const std::chrono::milliseconds stall(parser.value(stallOption).toInt());
        QObject::connect(
            edit, &QLineEdit::textChanged, edit, [stall] { std::this_thread::sleep_for(stall); }, Qt::SingleShotConnection);
    }

    window.show();
    reportReadyWhenFocused(window, *edit);
    followStandardInput(*edit);
    return QApplication::exec();
}
