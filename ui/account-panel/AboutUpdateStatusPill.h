#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// The small status pill of the release card: an optional spinner and a short title on a light
// rounded plate, 28 points high, as wide as its content or a fixed width.
class AboutUpdateStatusPill final : public QWidget
{
    Q_OBJECT

public:
    AboutUpdateStatusPill(const QString &title, bool showsSpinner, const QColor &foregroundColor, std::optional<int> fixedWidth,
                          QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
