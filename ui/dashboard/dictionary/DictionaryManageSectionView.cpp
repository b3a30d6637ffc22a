#include "ui/dashboard/dictionary/DictionaryManageSectionView.h"

#include "ui/dashboard/dictionary/DictionaryAssetImage.h"
#include "ui/dashboard/dictionary/DictionaryEmptyStateView.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/dashboard/dictionary/DictionarySearchBarView.h"
#include "ui/dashboard/dictionary/DictionaryTermCardView.h"
#include "ui/dashboard/dictionary/DictionaryTooltipIconButton.h"
#include "ui/widgets/ViewStyle.h"

#include "dashboard/DictionaryPageViewModel.h"

#include "core/Localization.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int gridColumnSpacing = 13;
constexpr int gridRowSpacing = 16;
constexpr int gridTopSpacing = 24;

} // namespace

DictionaryManageSectionView::DictionaryManageSectionView(DictionaryPageViewModel &viewModel, HotkeyTooltipState &tooltips,
                                                         std::function<void(const DictionaryWordItem &)> onEditItem,
                                                         std::function<void(const DictionaryWordItem &)> onDeleteItem,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_tooltips(tooltips)
    , m_onEditItem(std::move(onEditItem))
    , m_onDeleteItem(std::move(onDeleteItem))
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
    column->addLayout(m_contentLayout);
    column->addStretch(1);
    connect(&m_viewModel, &DictionaryPageViewModel::changed, this, &DictionaryManageSectionView::render);
    render();
}

QList<DictionaryTermCardView *> DictionaryManageSectionView::cards() const
{
    return m_content ? m_content->findChildren<DictionaryTermCardView *>(Qt::FindDirectChildrenOnly)
                     : QList<DictionaryTermCardView *>();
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
    std::optional<Kind> empty;
    if (m_viewModel.savedItems().isEmpty() && !m_viewModel.hasSearchQuery())
        empty = Kind::noWords;
    const QList<DictionaryWordItem> items = m_viewModel.filteredItems();
    if (!empty && m_viewModel.hasSearchQuery() && items.isEmpty())
        empty = Kind::noMatches;
    const int emptyKind = empty ? int(*empty) : -1;
    if (m_content && emptyKind == m_shownEmptyKind && (empty || m_shownItems == items))
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater(); // a click in one of its cards may still be running
    }
    m_shownEmptyKind = emptyKind;
    m_shownItems = items;
    if (empty) {
        m_content = new DictionaryEmptyStateView(*empty, this);
        m_contentLayout->addWidget(m_content);
        m_content->show();
        return;
    }
    m_content = new QWidget(this);
    auto *grid = new QGridLayout(m_content);
    grid->setContentsMargins(0, gridTopSpacing, 0, 0);
    grid->setHorizontalSpacing(gridColumnSpacing);
    grid->setVerticalSpacing(gridRowSpacing);
    for (int column = 0; column < columnCount; ++column)
        grid->setColumnStretch(column, 1);
    for (qsizetype index = 0; index < items.size(); ++index) {
        const DictionaryWordItem &item = items.at(index);
        auto *card = new DictionaryTermCardView(
            item, m_tooltips, [this, item] { m_onEditItem(item); }, [this, item] { m_onDeleteItem(item); }, m_content);
        grid->addWidget(card, int(index / columnCount), int(index % columnCount));
    }
    m_contentLayout->addWidget(m_content);
    m_content->show();
}

#include "moc_DictionaryManageSectionView.cpp"
