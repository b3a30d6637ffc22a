#pragma once

#include <QAbstractButton>

// An image of the dictionary page (DictionaryAssetIcon) in a fixed frame, which clicks like a
// plain button; an image that only shows lets the mouse through.
class DictionaryAssetImage final : public QAbstractButton
{
    Q_OBJECT

public:
    DictionaryAssetImage(const QString &name, QSize frame, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};
