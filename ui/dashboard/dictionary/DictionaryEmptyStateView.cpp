#include "ui/dashboard/dictionary/DictionaryEmptyStateView.h"

#include "ui/dashboard/dictionary/DictionaryAssetImage.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *centredLine(const char *key, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(localizedString(QString::fromLatin1(key)), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(viewstyle::systemFont(size, weight));
    viewstyle::setTextColor(*label, color);
    return label;
}

} // namespace

DictionaryEmptyStateView::DictionaryEmptyStateView(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (kind == Kind::noMatches) {
        column->addSpacing(searchEmptyTopSpacing);
        QLabel *line = centredLine("dictionary_search_empty", 14, QFont::Medium, dictionarypalette::bodyGrey, this);
        line->setMinimumHeight(searchEmptyMinHeight);
        column->addWidget(line);
        return;
    }
    column->addSpacing(defaultIllustrationTopSpacing);
    auto *content = new QWidget(this);
    content->setMinimumHeight(defaultEmptyMinHeight);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *illustration = new DictionaryAssetImage(QStringLiteral("dictionary_null"), defaultIllustrationSize, content);
    illustration->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(illustration, 0, Qt::AlignHCenter);
    stack->addSpacing(defaultTitleTopSpacing);
    QLabel *title = centredLine("dictionary_empty_title", 14, QFont::Medium, dictionarypalette::emptyTitle, content);
    title->setFixedHeight(22);
    stack->addWidget(title);
    stack->addSpacing(defaultSubtitleTopSpacing);
    QLabel *subtitle = centredLine("dictionary_empty_subtitle", 12, QFont::Light, dictionarypalette::grey, content);
    subtitle->setFixedHeight(20);
    stack->addWidget(subtitle);
    stack->addStretch(1);
    column->addWidget(content);
}

#include "moc_DictionaryEmptyStateView.cpp"
