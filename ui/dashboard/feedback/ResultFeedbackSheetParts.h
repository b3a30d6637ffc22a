#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

// Small painted pieces of the result-feedback sheet.

// A symbol of our icon set as a button without chrome.
class FeedbackSymbolButton final : public QAbstractButton
{
    Q_OBJECT

public:
    FeedbackSymbolButton(const QString &symbol, qreal symbolSize, QColor color, QSize frame, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    const qreal m_symbolSize;
    const QColor m_color;
    const QSize m_frame;
};

// The info symbol that reports the pointer entering and leaving it.
class FeedbackInfoIcon final : public QWidget
{
    Q_OBJECT

public:
    FeedbackInfoIcon(std::function<void(bool hovering)> onHover, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const std::function<void(bool)> m_onHover;
};

// A rounded rectangle with a one-point border, filled or not, around an editor.
class FeedbackFieldFrame final : public QWidget
{
    Q_OBJECT

public:
    FeedbackFieldFrame(qreal cornerRadius, std::optional<QColor> fill, QWidget *parent = nullptr);

    const QColor &borderColor() const { return m_border; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const qreal m_cornerRadius;
    const std::optional<QColor> m_fill;
    QColor m_border;
};

// One line of text cut at its tail, aligned leading or trailing, drawn at `opacity`.
class FeedbackTextLine final : public QWidget
{
    Q_OBJECT

public:
    FeedbackTextLine(QFont font, QColor color, Qt::Alignment alignment, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // The text is laid out either way; at 0 it is not drawn.
    bool isTextShown() const { return m_isTextShown; }
    void setTextShown(bool shown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QFont m_font;
    const QColor m_color;
    const Qt::Alignment m_alignment;
    QString m_text;
    bool m_isTextShown = true;
};
