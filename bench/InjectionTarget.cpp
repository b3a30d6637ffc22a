// The other application of the injection benchmark: one line edit that takes the keyboard focus.
// It writes "ready <pid>" once its window is active, then the length (UTF-16 units) of its text at
// every change. On stdin it understands "show" (answers "text " and the text as base64 UTF-8) and
// "clear" (empties the line edit and answers "cleared").
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setMaxLength(1 << 20);
    edit.resize(600, 40);
    edit.show();
    edit.activateWindow();

    QTimer untilActive;
    QObject::connect(&untilActive, &QTimer::timeout, [&] {
        if (!edit.isActiveWindow() || !edit.hasFocus())
            return;
        untilActive.stop();
        writeLine("ready " + QByteArray::number(QCoreApplication::applicationPid()));
    });
    untilActive.start(10);
    QObject::connect(&edit, &QLineEdit::textChanged, [](const QString &text) { writeLine(QByteArray::number(text.size())); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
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
            }
        }
    });
    return QApplication::exec();
}
