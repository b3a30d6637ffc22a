#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// An empty, zero-sized widget that tells its callback which top-level window it lives in: after
// it moves into a window (or out of one, reporting none) and whenever report() is asked. Each
// report runs later on the event loop, once the move has settled, and is dropped when the view is
// destroyed first. It draws nothing and lets every click through.
class WindowObserverView : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(QWidget *window)>;

    explicit WindowObserverView(Callback callback, QWidget *parent = nullptr);

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    // Calls the callback, later on the event loop, with the window the view is in then.
    void report();
    // The window the view lives in; none while it is not inside another widget.
    QWidget *hostWindow() const;

protected:
    bool event(QEvent *event) override;

private:
    Callback m_callback;
    // The window of the last report that ran, to tell a move into a window from a mere show.
    QPointer<QWidget> m_reportedWindow;
};
