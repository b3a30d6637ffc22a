#pragma once

#include "dashboard/DictionaryWordItem.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class DictionaryPageViewModel;
class DictionarySearchBarView;
class DictionaryTermCardView;
class DictionaryTooltipIconButton;
class HotkeyTooltipState;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

// The lower half of the dictionary page: the saved words as a grid of cards in three columns
// under a title row whose search icon opens the search bar, or an empty state when there are no
// words or no matches. Edit and delete requests of a card go upward.
class DictionaryManageSectionView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnCount = 3;

    // `viewModel` and `tooltips` outlive the section.
    DictionaryManageSectionView(DictionaryPageViewModel &viewModel, HotkeyTooltipState &tooltips,
                                std::function<void(const DictionaryWordItem &)> onEditItem,
                                std::function<void(const DictionaryWordItem &)> onDeleteItem, QWidget *parent = nullptr);

    DictionarySearchBarView *searchBar() const { return m_searchBar; }
    DictionaryTooltipIconButton *searchButton() const { return m_searchButton; }
    QList<DictionaryTermCardView *> cards() const;

    void openSearch();
    void closeSearch();

private:
    void render();
    void renderSearchControl();
    void renderContent();

    DictionaryPageViewModel &m_viewModel;
    HotkeyTooltipState &m_tooltips;
    std::function<void(const DictionaryWordItem &)> m_onEditItem;
    std::function<void(const DictionaryWordItem &)> m_onDeleteItem;
    QHBoxLayout *m_header;
    QVBoxLayout *m_contentLayout;
    DictionarySearchBarView *m_searchBar = nullptr;
    DictionaryTooltipIconButton *m_searchButton = nullptr;
    QWidget *m_content = nullptr;
    // What the content shows now: nothing rebuilds while it stays the same.
    std::optional<QList<DictionaryWordItem>> m_shownItems;
    int m_shownEmptyKind = -1;
};
