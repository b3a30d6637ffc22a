#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

// A small icon of the history list: the image asset of that name when the program's images have
// one (as a template icon, or under "HistoryAssets/"), else our symbol of the fallback name. Drawn as a template in the tint, fitted
// into the widget with its aspect ratio kept.
class HistoryActionIcon final : public QWidget
{
    Q_OBJECT

public:
    HistoryActionIcon(const QString &name, const QString &fallbackSystemName, QSize size, const QColor &tint,
                      QWidget *parent = nullptr);

    // The asset found for a name; absent when no image folder has one that loads.
    static std::optional<QImage> assetImage(const QString &name);

    void setTint(const QColor &tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const std::optional<QImage> m_asset;
    const QString m_fallbackSystemName;
    QColor m_tint;
};
