#pragma once

#include <QAbstractButton>
#include <QUrl>

class UrlOpener;

// A legal document of the about card: its title and an outward arrow across the card's width,
// opening the document in the user's browser. An address that does not parse shows nothing.
class AboutLinkRow final : public QAbstractButton
{
    Q_OBJECT

public:
    AboutLinkRow(const QString &title, const QString &urlString, UrlOpener &urlOpener, QWidget *parent = nullptr);

    const QUrl &url() const { return m_url; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
};
