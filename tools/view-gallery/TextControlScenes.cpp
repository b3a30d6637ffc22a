#include "tools/view-gallery/TextControlScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/RodaMultilineTextViewContainer.h"
#include "ui/widgets/ViewStyle.h"

#include <QApplication>
#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCharFormat>

namespace {

// A white card with a hairline border, as the dashboard's pages hold the editor.
class Card : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(viewstyle::grey(0.85), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

RodaMultilineTextView::Configuration cardConfiguration()
{
    return {.placeholder = QStringLiteral("输入你想让助手记住的内容，例如常用的称呼和术语"),
            .font = viewstyle::systemFont(14),
            .textColor = viewstyle::grey(0.13),
            .placeholderColor = viewstyle::grey(0.6),
            .textContainerInset = QSizeF(8, 10),
            .lineFragmentPadding = 2,
            .lineSpacing = 4};
}

// The editor on a card on a light page; `drive` puts it in its state.
GalleryShot editorShot(RodaMultilineTextView::Configuration configuration, const QString &text,
                       const std::function<void(RodaMultilineTextView &)> &drive)
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    QPalette light = page->palette();
    light.setColor(QPalette::Window, viewstyle::grey(0.96));
    page->setPalette(light);
    auto *card = new Card;
    auto *view = new RodaMultilineTextView(std::move(configuration), text);
    view->setFixedSize(340, 110);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(6, 6, 6, 6);
    cardLayout->addWidget(view);
    auto *pageLayout = new QVBoxLayout(page.get());
    pageLayout->setContentsMargins(20, 20, 20, 20);
    pageLayout->addWidget(card);
    page->show();
    drive(*view);
    return GalleryShot{nullptr, std::move(page), nullptr};
}

// An input method showing `preedit`, underlined, with the caret at its end.
void compose(RodaMultilineTextView &view, const QString &preedit)
{
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent composing(preedit,
                                {{QInputMethodEvent::TextFormat, 0, int(preedit.size()), underline},
                                 {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}});
    QApplication::sendEvent(view.container()->textView(), &composing);
}

const QString longText = QStringLiteral("周一例会：确认第三季度的发布节奏，设计稿周三前定稿。\n"
                                        "客户反馈：导出时偶尔丢失最后一段，需要复现并补充日志。\n"
                                        "待办：整理常用术语表，补全英文缩写的读法。\n"
                                        "备注：下周二之前把测试报告发给产品组，抄送项目负责人。\n"
                                        "想法：语音输入后自动分段，按说话停顿切分句子。");

} // namespace

void addTextControlScenes(SceneRegistry &registry)
{
    const QString view = QStringLiteral("multiline-text-view");
    registry.add(view, QStringLiteral("placeholder"),
                 [] { return editorShot(cardConfiguration(), {}, [](RodaMultilineTextView &) {}); });
    registry.add(view, QStringLiteral("with-text"), [] {
        return editorShot(cardConfiguration(), QStringLiteral("把“会议纪要”写成 meeting notes，\n人名保持原样。"),
                          [](RodaMultilineTextView &) {});
    });
    registry.add(view, QStringLiteral("composing"), [] {
        return editorShot(cardConfiguration(), {},
                          [](RodaMultilineTextView &editor) { compose(editor, QStringLiteral("hui yi ji yao")); });
    });
    registry.add(view, QStringLiteral("tinted-scrollbar"), [] {
        RodaMultilineTextView::Configuration configuration = cardConfiguration();
        configuration.scrollbarColor = viewstyle::grey(0.72);
        return editorShot(configuration, longText, [](RodaMultilineTextView &editor) {
            // Laid out first, so the scroll bar knows how far the text reaches.
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QScrollBar *scrollBar = editor.container()->textView()->verticalScrollBar();
            scrollBar->setValue(scrollBar->maximum() / 3);
        });
    });
}
