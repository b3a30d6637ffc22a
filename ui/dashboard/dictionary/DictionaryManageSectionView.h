#pragma once

#include "ui/dashboard/dictionary/DictionaryEmptyStateView.h"

#include "dashboard/DictionaryWordItem.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class DictionaryPageViewModel;
class DictionarySearchBarView;
class DictionaryTermCardView;
class DictionaryTermGridView;
class DictionaryTooltipIconButton;
class HotkeyTooltipState;
class QHBoxLayout;
class QVBoxLayout;

// The lower half of the dictionary page: the saved words as a grid of cards in three columns
// under a title row whose search icon opens the search bar, or an empty state when there are no
// words or no matches. The grid builds its cards as they come near the view and keeps those of
// the words a new search still finds. Edit and delete requests of a card go upward.
class DictionaryManageSectionView final : public QWidget
{
    Q_OBJECT

public:
    // `viewModel` and `tooltips` outlive the section.
    DictionaryManageSectionView(DictionaryPageViewModel &viewModel, HotkeyTooltipState &tooltips,
                                std::function<void(const DictionaryWordItem &)> onEditItem,
                                std::function<void(const DictionaryWordItem &)> onDeleteItem, QWidget *parent = nullptr);

    DictionarySearchBarView *searchBar() const { return m_searchBar; }
    DictionaryTooltipIconButton *searchButton() const { return m_searchButton; }
    // The cards built so far, in the order of their words.
    QList<DictionaryTermCardView *> cards() const;

    void openSearch();
    void closeSearch();

private:
    void render();
    void renderSearchControl();
    void renderContent();
    void showEmptyState(std::optional<DictionaryEmptyStateView::Kind> kind);

    DictionaryPageViewModel &m_viewModel;
    HotkeyTooltipState &m_tooltips;
    QHBoxLayout *m_header;
    QVBoxLayout *m_contentLayout;
    DictionarySearchBarView *m_searchBar = nullptr;
    DictionaryTooltipIconButton *m_searchButton = nullptr;
    DictionaryTermGridView *m_grid;
    DictionaryEmptyStateView *m_emptyState = nullptr;
};
