#include "ui/dashboard/dictionary/DictionarySearchBarView.h"

#include "ui/dashboard/dictionary/DictionaryAssetImage.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/dashboard/dictionary/DictionaryTextField.h"

#include "core/Localization.h"

#include <QHBoxLayout>

DictionarySearchBarView::DictionarySearchBarView(const QString &text, std::function<void(const QString &)> onTextChanged,
                                                 std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(barSize);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *icon = new DictionaryAssetImage(QStringLiteral("dictionary_search"), {30, 30}, this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    row->addSpacing(2);
    m_field = new DictionaryTextField(localizedString(QStringLiteral("dictionary_search_placeholder")), 14, QFont::Normal,
                                      dictionarypalette::dark, dictionarypalette::lightGrey, this);
    m_field->setObjectName(QStringLiteral("dictionarySearchField"));
    m_field->setBoundText(text);
    row->addWidget(m_field, 1);
    row->addSpacing(14);
    auto *close = new DictionaryAssetImage(QStringLiteral("dictionary_cancel_search"), {20, 20}, this);
    close->setObjectName(QStringLiteral("dictionarySearchClose"));
    close->setCursor(Qt::PointingHandCursor);
    row->addWidget(close);
    connect(m_field, &AuthPlainTextField::edited, this,
            [onTextChanged = std::move(onTextChanged)](const QString &edited) { onTextChanged(edited); });
    connect(close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
}

void DictionarySearchBarView::setText(const QString &text)
{
    m_field->setBoundText(text);
}

#include "moc_DictionarySearchBarView.cpp"
