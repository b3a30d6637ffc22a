#pragma once

#include "ui/dashboard/home/HomeStatRuns.h"

#include <QWidget>

// A statistics value drawn in mixed sizes (see homestatruns), as wide as its runs and 30 points
// tall, clipped to that. The layout of the last text is kept, so the same text is measured once.
class HomeStatValue final : public QWidget
{
    Q_OBJECT

public:
    explicit HomeStatValue(const QString &text, homestatruns::TextMeasurer measure = homestatruns::systemMeasurer(),
                           QWidget *parent = nullptr);

    const QString &text() const { return m_cachedText; }
    void setText(const QString &text);
    const homestatruns::Layout &valueLayout() const { return m_cachedLayout; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const homestatruns::TextMeasurer m_measure;
    QString m_cachedText;
    homestatruns::Layout m_cachedLayout;
};
