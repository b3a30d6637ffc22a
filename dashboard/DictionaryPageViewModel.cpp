#include "dashboard/DictionaryPageViewModel.h"

#include "core/TextFolding.h"

namespace {

// Trimmed, folded, lower-cased, without spaces.
QString searchKey(const QString &text)
{
    return TextFolding::folded(TextFolding::trimmed(text)).remove(QLatin1Char(' '));
}

} // namespace

DictionaryPageViewModel::DictionaryPageViewModel(qint64 hotwordUsedCount, qint64 maxHotwordCount, const QString &draftText,
                                                 QObject *parent)
    : QObject(parent)
    , m_draftText(draftText)
    , m_draftSummary(draftText, hotwordUsedCount, maxHotwordCount, maxSingleHotwordLength)
    , m_hotwordUsedCount(hotwordUsedCount)
    , m_maxHotwordCount(maxHotwordCount)
{
}

void DictionaryPageViewModel::setDraftText(const QString &text)
{
    if (m_draftText == text)
        return;
    m_draftText = text;
    refreshDraftSummary();
    Q_EMIT draftTextChanged(text);
}

void DictionaryPageViewModel::setSearchExpanded(bool expanded)
{
    if (m_isSearchExpanded == expanded)
        return;
    m_isSearchExpanded = expanded;
    Q_EMIT changed();
}

void DictionaryPageViewModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT changed();
}

void DictionaryPageViewModel::setHotwordUsedCount(qint64 count)
{
    if (m_hotwordUsedCount == count)
        return;
    m_hotwordUsedCount = count;
    Q_EMIT changed();
}

void DictionaryPageViewModel::setMaxHotwordCount(qint64 count)
{
    if (m_maxHotwordCount == count)
        return;
    m_maxHotwordCount = count;
    Q_EMIT changed();
}

void DictionaryPageViewModel::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    Q_EMIT changed();
}

void DictionaryPageViewModel::refreshDraftSummary()
{
    DictionaryDraftSummary summary(m_draftText, m_hotwordUsedCount, m_maxHotwordCount, maxSingleHotwordLength);
    if (summary == m_draftSummary)
        return;
    m_draftSummary = std::move(summary);
    Q_EMIT changed();
}

void DictionaryPageViewModel::updateSavedItems(const QList<DictionaryTerm> &terms)
{
    QList<DictionaryWordItem> items;
    items.reserve(terms.size());
    for (const DictionaryTerm &term : terms)
        items.append({term.id, term.text});
    if (items != m_savedItems) {
        m_savedItems = std::move(items);
        m_searchKeys.clear();
        Q_EMIT changed();
    }
    refreshDraftSummary();
}

DictionaryPageViewModel::DraftSaveValidationResult DictionaryPageViewModel::validateDraftForSave() const
{
    using Kind = DraftSaveValidationResult::Kind;
    if (m_draftSummary.validTerms.isEmpty())
        return {Kind::invalidEmptyLinesOnly, {}};
    if (m_draftSummary.hasOverlongTerm())
        return {Kind::singleTermTooLong, {}};
    if (m_draftSummary.projectedTotal() > m_draftSummary.maxCount)
        return {Kind::overLimit, {}};
    return {Kind::ready, m_draftSummary.validTerms};
}

bool DictionaryPageViewModel::hasSearchQuery() const
{
    return !TextFolding::trimmed(m_searchText).isEmpty();
}

QList<DictionaryWordItem> DictionaryPageViewModel::filteredItems() const
{
    if (!hasSearchQuery())
        return m_savedItems;
    const QString queryKey = searchKey(m_searchText);
    QList<DictionaryWordItem> matches;
    for (const DictionaryWordItem &item : m_savedItems) {
        auto keys = m_searchKeys.constFind(item.text);
        if (keys == m_searchKeys.cend())
            keys = m_searchKeys.insert(item.text, SearchKeys::of(item.text));
        if (keys->contain(queryKey))
            matches.append(item);
    }
    return matches;
}

bool DictionaryPageViewModel::matchesSearch(const QString &text, const QString &query)
{
    return SearchKeys::of(text).contain(searchKey(query));
}

DictionaryPageViewModel::SearchKeys DictionaryPageViewModel::SearchKeys::of(const QString &text)
{
    return {searchKey(text), searchKey(TextFolding::romanised(text))};
}

bool DictionaryPageViewModel::SearchKeys::contain(const QString &queryKey) const
{
    return queryKey.isEmpty() || own.contains(queryKey) || romanised.contains(queryKey);
}

#include "moc_DictionaryPageViewModel.cpp"
