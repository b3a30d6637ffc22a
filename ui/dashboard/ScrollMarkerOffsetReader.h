#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

// Follows a marker widget inside a scroll area and reports its distance below the top of the
// visible area, as the area scrolls (with a plain signal for each scroll step besides) or the
// layout moves it. Reports are gathered into one per turn of the event loop and made only when
// the value differs from the last one reported. Outside any scroll area nothing is reported.
class ScrollMarkerOffsetReader final : public QObject
{
    Q_OBJECT

public:
    ScrollMarkerOffsetReader(QWidget &marker, std::function<void(qreal offset)> onOffset, std::function<void()> onScroll = {});

    const std::optional<qreal> &lastReported() const { return m_lastReported; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void schedule();
    void report();

    QPointer<QWidget> m_marker;
    const std::function<void(qreal)> m_onOffset;
    const std::function<void()> m_onScroll;
    QPointer<QAbstractScrollArea> m_area;
    QMetaObject::Connection m_scrollConnection;
    bool m_isScheduled = false;
    std::optional<qreal> m_lastReported;
};
