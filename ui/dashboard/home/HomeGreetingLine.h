#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// "Hi！ <name>, <hold or tap> [shortcut] <suffix>" on one line. When the line is too narrow the
// name gives way first, down to minimumNameWidth, then the suffix; both are cut at the tail. The
// other three parts keep their width.
class HomeGreetingLine final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal spacing = 8;
    static constexpr qreal minimumNameWidth = 56;

    struct Texts
    {
        QString greetingWord;
        QString name;
        QString wording;
        QString hotkey;
        QString suffix;
        qreal fontSize = 22;

        friend bool operator==(const Texts &, const Texts &) = default;
    };

    // Natural widths of the five parts (the chip's with its inner space).
    struct Widths
    {
        qreal greetingWord = 0;
        qreal name = 0;
        qreal wording = 0;
        qreal chip = 0;
        qreal suffix = 0;
    };

    struct Fitted
    {
        qreal name = 0;
        qreal suffix = 0;

        friend bool operator==(const Fitted &, const Fitted &) = default;
    };

    // How wide the name and the suffix are drawn on a line `available` wide.
    static Fitted fit(qreal available, const Widths &natural);

    explicit HomeGreetingLine(QWidget *parent = nullptr);

    const Texts &texts() const { return m_texts; }
    void setTexts(const Texts &texts);
    Fitted fitted() const { return fit(width(), naturalWidths()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont greetingFont() const;
    Widths naturalWidths() const;

    Texts m_texts;
};
