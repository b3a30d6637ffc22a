// Another application for the accessibility and primary-selection tests: a window with a line
// edit holding the text given as the first argument, its characters from the second argument up
// to the third selected (equal numbers put the caret there), and a password field beside it. With
// "--primary" it also owns the primary selection with the selected text, and with
// "--concealed" marks it as a secret. Prints "ready" once the line edit has the focus and runs
// until its standard input closes.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4)
        return 2;
    QWidget window;
    window.setWindowTitle(QStringLiteral("text target"));
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(arguments.at(1));
    auto *password = new QLineEdit(QStringLiteral("hunter2"));
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    layout->addWidget(password);
    const int start = arguments.at(2).toInt();
    const int end = arguments.at(3).toInt();
    if (end > start)
        edit->setSelection(start, end - start);
    else
        edit->setCursorPosition(start);

    if (arguments.contains(QStringLiteral("--primary"))) {
        auto *mime = new QMimeData;
        mime->setText(edit->selectedText());
        if (arguments.contains(QStringLiteral("--concealed")))
            mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Selection);
    }

    window.show();
    window.activateWindow();
    edit->setFocus();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!edit->hasFocus()) {
            window.activateWindow();
            return;
        }
        poll.stop();
        std::puts("ready");
        std::fflush(stdout);
    });
    poll.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
