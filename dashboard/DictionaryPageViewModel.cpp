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
    const QString query = TextFolding::trimmed(m_searchText);
    QList<DictionaryWordItem> matches;
    for (const DictionaryWordItem &item : m_savedItems) {
        if (matchesSearch(item.text, query))
            matches.append(item);
    }
    return matches;
}

bool DictionaryPageViewModel::matchesSearch(const QString &text, const QString &query)
{
    const QString queryKey = searchKey(query);
    if (queryKey.isEmpty() || searchKey(text).contains(queryKey))
        return true;
    return searchKey(TextFolding::romanised(text)).contains(queryKey);
}

#include "moc_DictionaryPageViewModel.cpp"
