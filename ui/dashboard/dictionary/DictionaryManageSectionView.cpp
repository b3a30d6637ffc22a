#include "ui/dashboard/dictionary/DictionaryManageSectionView.h"

#include "ui/dashboard/dictionary/DictionaryAssetImage.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/dashboard/dictionary/DictionarySearchBarView.h"
#include "ui/dashboard/dictionary/DictionaryTermCardView.h"
#include "ui/dashboard/dictionary/DictionaryTermGridView.h"
#include "ui/dashboard/dictionary/DictionaryTooltipIconButton.h"
#include "ui/widgets/ViewStyle.h"

#include "dashboard/DictionaryPageViewModel.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DictionaryManageSectionView::DictionaryManageSectionView(DictionaryPageViewModel &viewModel, HotkeyTooltipState &tooltips,
                                                         std::function<void(const DictionaryWordItem &)> onEditItem,
                                                         std::function<void(const DictionaryWordItem &)> onDeleteItem,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_tooltips(tooltips)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QHBoxLayout;
    m_header->setSpacing(12);
    auto *titleGroup = new QHBoxLayout;
    titleGroup->setSpacing(6);
    auto *icon = new DictionaryAssetImage(QStringLiteral("dictionary_manager"), {18, 18}, this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleGroup->addWidget(icon);
    auto *title = new QLabel(localizedString(QStringLiteral("dictionary_manage_title")), this);
    title->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    viewstyle::setTextColor(*title, dictionarypalette::dark);
    titleGroup->addWidget(title);
    m_header->addLayout(titleGroup);
    m_header->addStretch(1);
    column->addLayout(m_header);
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new DictionaryTermGridView(m_tooltips, std::move(onEditItem), std::move(onDeleteItem), this);
    m_contentLayout->addWidget(m_grid);
    column->addLayout(m_contentLayout);
    column->addStretch(1);
    connect(&m_viewModel, &DictionaryPageViewModel::changed, this, &DictionaryManageSectionView::render);
    render();
}

QList<DictionaryTermCardView *> DictionaryManageSectionView::cards() const
{
    return m_grid->cards();
}

void DictionaryManageSectionView::openSearch()
{
    m_viewModel.setSearchExpanded(true);
}

void DictionaryManageSectionView::closeSearch()
{
    // The words come back as the bar closes, and the search reopens empty.
    m_viewModel.setSearchText(QString());
    m_viewModel.setSearchExpanded(false);
}

void DictionaryManageSectionView::render()
{
    renderSearchControl();
    renderContent();
}

void DictionaryManageSectionView::renderSearchControl()
{
    if (m_viewModel.isSearchExpanded()) {
        if (m_searchButton) {
            delete m_searchButton;
            m_searchButton = nullptr;
        }
        if (!m_searchBar) {
            m_searchBar = new DictionarySearchBarView(
                m_viewModel.searchText(), [this](const QString &text) { m_viewModel.setSearchText(text); },
                [this] { closeSearch(); }, this);
            m_header->addWidget(m_searchBar);
            m_searchBar->show();
        }
        m_searchBar->setText(m_viewModel.searchText());
        return;
    }
    if (m_searchBar) {
        m_searchBar->hide();
        m_searchBar->deleteLater(); // the click that closed it may still be running in it
        m_searchBar = nullptr;
    }
    if (!m_searchButton) {
        m_searchButton = new DictionaryTooltipIconButton(QStringLiteral("dictionary_search"),
                                                         localizedString(QStringLiteral("dictionary_search_placeholder")),
                                                         HotkeyTooltipDirection::top, m_tooltips, this);
        m_searchButton->setObjectName(QStringLiteral("dictionarySearchOpen"));
        connect(m_searchButton, &QAbstractButton::clicked, this, &DictionaryManageSectionView::openSearch);
        m_header->addWidget(m_searchButton);
        m_searchButton->show();
    }
}

void DictionaryManageSectionView::renderContent()
{
    using Kind = DictionaryEmptyStateView::Kind;
    const QList<DictionaryWordItem> items = m_viewModel.filteredItems();
    std::optional<Kind> empty;
    if (m_viewModel.savedItems().isEmpty() && !m_viewModel.hasSearchQuery())
        empty = Kind::noWords;
    else if (m_viewModel.hasSearchQuery() && items.isEmpty())
        empty = Kind::noMatches;
    m_grid->setItems(items);
    m_grid->setVisible(!empty);
    showEmptyState(empty);
}

void DictionaryManageSectionView::showEmptyState(std::optional<DictionaryEmptyStateView::Kind> kind)
{
    if (m_emptyState && (!kind || m_emptyState->kind() != *kind)) {
        m_emptyState->hide();
        m_emptyState->deleteLater();
        m_emptyState = nullptr;
    }
    if (!kind || m_emptyState)
        return;
    m_emptyState = new DictionaryEmptyStateView(*kind, this);
    m_contentLayout->addWidget(m_emptyState);
    m_emptyState->show();
}

#include "moc_DictionaryManageSectionView.cpp"
