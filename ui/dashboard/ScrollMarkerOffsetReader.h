#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

// Follows a marker widget inside a scroll area and reports where it sits: either its distance
// below the top of the visible area (changing as the area scrolls, with a plain signal for each
// scroll step besides) or its distance below the top of the scrolled document (changing only
// with the layout). Reports are gathered into one per turn of the event loop and made only when
// the value differs from the last one reported. Outside any scroll area nothing is reported.
class ScrollMarkerOffsetReader final : public QObject
{
    Q_OBJECT

public:
    enum class Measure {
        fromVisibleTop,
        fromDocumentTop,
    };

    ScrollMarkerOffsetReader(QWidget &marker, Measure measure, std::function<void(qreal offset)> onOffset,
                             std::function<void()> onScroll = {});

    const std::optional<qreal> &lastReported() const { return m_lastReported; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void schedule();
    void report();

    QPointer<QWidget> m_marker;
    const Measure m_measure;
    const std::function<void(qreal)> m_onOffset;
    const std::function<void()> m_onScroll;
    QPointer<QAbstractScrollArea> m_area;
    QMetaObject::Connection m_scrollConnection;
    bool m_isScheduled = false;
    std::optional<qreal> m_lastReported;
};
