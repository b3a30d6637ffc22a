#pragma once

#include "dashboard/DictionaryDraftSummary.h"
#include "dashboard/DictionaryTerm.h"
#include "dashboard/DictionaryWordItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

// The dictionary page's model: the draft of new words and its summary, the saved words as shown,
// the search, the counts and the saving flag. It checks a draft before a save and filters the
// saved words; it talks to no service (the page's host feeds it the dashboard's state). Assigning
// a count alone leaves the summary as it was until refreshDraftSummary(). Main thread only.
class DictionaryPageViewModel : public QObject
{
    Q_OBJECT

public:
    // The outcome of checking the draft before a save: `ready` carries the terms to save.
    struct DraftSaveValidationResult
    {
        enum class Kind {
            ready,
            invalidEmptyLinesOnly,
            singleTermTooLong,
            overLimit,
        };

        Kind kind = Kind::ready;
        QStringList terms; // for ready only

        friend bool operator==(const DraftSaveValidationResult &, const DraftSaveValidationResult &) = default;
    };

    static constexpr qint64 maxSingleHotwordLength = 20;

    DictionaryPageViewModel(qint64 hotwordUsedCount, qint64 maxHotwordCount, const QString &draftText, QObject *parent = nullptr);

    const QString &draftText() const { return m_draftText; }
    // Refreshes the summary too.
    void setDraftText(const QString &text);
    const QList<DictionaryWordItem> &savedItems() const { return m_savedItems; }
    bool isSearchExpanded() const { return m_isSearchExpanded; }
    void setSearchExpanded(bool expanded);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const DictionaryDraftSummary &draftSummary() const { return m_draftSummary; }
    qint64 hotwordUsedCount() const { return m_hotwordUsedCount; }
    void setHotwordUsedCount(qint64 count);
    qint64 maxHotwordCount() const { return m_maxHotwordCount; }
    void setMaxHotwordCount(qint64 count);
    bool isSaving() const { return m_isSaving; }
    void setSaving(bool saving);

    void refreshDraftSummary();
    // The saved words in the dashboard's order; refreshes the summary.
    void updateSavedItems(const QList<DictionaryTerm> &terms);
    // First match wins: no term, a term too long, past the maximum, else ready.
    DraftSaveValidationResult validateDraftForSave() const;

    bool hasSearchQuery() const;
    // The saved words that match the search, in order; all of them without a query.
    QList<DictionaryWordItem> filteredItems() const;
    // Case, accents, width and spaces do not count; a Latin query also finds a word in another
    // script by its romanisation ("nihao" finds 你好). The query is never romanised.
    static bool matchesSearch(const QString &text, const QString &query);

Q_SIGNALS:
    void draftTextChanged(const QString &text);
    // Any published value changed.
    void changed();

private:
    // The keys a saved word is found by: its own and its romanisation's.
    struct SearchKeys
    {
        QString own;
        QString romanised;

        static SearchKeys of(const QString &text);
        bool contain(const QString &queryKey) const;
    };

    QString m_draftText;
    QList<DictionaryWordItem> m_savedItems;
    bool m_isSearchExpanded = false;
    QString m_searchText;
    DictionaryDraftSummary m_draftSummary;
    qint64 m_hotwordUsedCount;
    bool m_isSaving = false;
    qint64 m_maxHotwordCount;
    // By saved word, made at the first search after the words change: romanising every word
    // again took a fifth of a search keystroke with 500 words.
    mutable QHash<QString, SearchKeys> m_searchKeys;
};
