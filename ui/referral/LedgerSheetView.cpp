#include "ui/referral/LedgerSheetView.h"

#include "referral/FissionStore.h"
#include "referral/LedgerEntryTexts.h"
#include "ui/referral/ActivityIndicator.h"
#include "ui/referral/LedgerRow.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>

LedgerSheetView::DateStyle LedgerSheetView::DateStyle::current()
{
    return {[] { return LocalizationManager::shared().language(); }, QTimeZone::systemTimeZoneId()};
}

LedgerSheetView::LedgerSheetView(FissionStore &fissionStore, std::function<void()> onClose,
                                 std::function<void(const FissionLedgerEntry &)> onLoadMore, DateStyle dateStyle, QWidget *parent)
    : QWidget(parent)
    , m_store(fissionStore)
    , m_onClose(std::move(onClose))
    , m_onLoadMore(std::move(onLoadMore))
    , m_dateStyle(std::move(dateStyle))
{
    setMinimumSize(520, 420);
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, Qt::white);
    setPalette(surface);

    m_title = new QLabel(this);
    m_title->setFont(viewstyle::systemFont(18, QFont::DemiBold));
    m_done = new QPushButton(this);
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    auto *header = new QHBoxLayout;
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_done);

    m_centred = new QWidget(this);
    auto *centred = new QHBoxLayout(m_centred);
    centred->setContentsMargins(0, 0, 0, 0);
    m_centredIndicator = new ActivityIndicator(20, QColor(110, 110, 115), m_centred);
    centred->addWidget(m_centredIndicator, 0, Qt::AlignCenter);

    auto *content = new QWidget;
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    m_footer = new QWidget(content);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 4, 0, 0);
    footer->addWidget(new ActivityIndicator(20, QColor(110, 110, 115), m_footer), 0, Qt::AlignCenter);
    m_rowsLayout->addWidget(m_footer);
    m_rowsLayout->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(24, 24, 24, 24);
    sheet->setSpacing(18);
    sheet->addLayout(header);
    sheet->addWidget(m_centred, 1);
    sheet->addWidget(m_scroll, 1);

    const QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &LedgerSheetView::reportShownRows);
    connect(bar, &QScrollBar::rangeChanged, this, &LedgerSheetView::reportShownRows);
    connect(&m_store, &FissionStore::ledgerEntriesChanged, this, [this] {
        syncRows();
        syncLoading();
    });
    connect(&m_store, &FissionStore::isLoadingLedgerChanged, this, &LedgerSheetView::syncLoading);
    // The manager announces a language before it takes it: the texts are built once it has.
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this, &LedgerSheetView::retranslate,
            Qt::QueuedConnection);
    retranslate();
}

LedgerSheetView::~LedgerSheetView() = default;

// Every text anew in the current language, the rows' too.
void LedgerSheetView::retranslate()
{
    m_title->setText(localizedString(QStringLiteral("roda_dashboard_points_ledger_title")));
    m_done->setText(localizedString(QStringLiteral("roda_dashboard_common_done")));
    qDeleteAll(m_rows);
    m_rows.clear();
    m_reported.clear();
    syncRows();
    syncLoading();
}

bool LedgerSheetView::showsCentredIndicator() const
{
    return !m_centred->isHidden();
}

bool LedgerSheetView::showsFooterIndicator() const
{
    return !m_scroll->isHidden() && !m_footer->isHidden();
}

void LedgerSheetView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reportShownRows();
}

// Rows already shown for the entries the store still lists first are kept; a list that does not
// start with them (a reload from the first page) is shown anew.
void LedgerSheetView::syncRows()
{
    const QList<FissionLedgerEntry> &entries = m_store.ledgerEntries();
    qsizetype kept = 0;
    while (kept < m_rows.size() && kept < entries.size() && m_rows.at(kept)->entry() == entries.at(kept))
        ++kept;
    while (m_rows.size() > kept)
        delete m_rows.takeLast();
    m_reported.resize(kept);
    const AppLanguage language = m_dateStyle.language();
    for (qsizetype index = kept; index < entries.size(); ++index) {
        const FissionLedgerEntry &entry = entries.at(index);
        auto *row = new LedgerRow(entry, LedgerEntryTexts::dateLine(entry.occurredAt, language, m_dateStyle.timeZone),
                                  m_rowsLayout->parentWidget());
        m_rowsLayout->insertWidget(int(index), row);
        m_rows.append(row);
        m_reported.append(false);
    }
    // New rows have their place once the layout has run.
    QMetaObject::invokeMethod(this, &LedgerSheetView::reportShownRows, Qt::QueuedConnection);
}

void LedgerSheetView::syncLoading()
{
    const bool loading = m_store.isLoadingLedger();
    const bool waitingForFirstPage = loading && m_rows.isEmpty();
    m_centred->setVisible(waitingForFirstPage);
    m_scroll->setVisible(!waitingForFirstPage);
    m_footer->setVisible(loading && !m_rows.isEmpty());
}

void LedgerSheetView::reportShownRows()
{
    if (!isVisible() || m_scroll->isHidden() || !m_onLoadMore)
        return;
    const QRect viewport = m_scroll->viewport()->rect();
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        LedgerRow *row = m_rows.at(index);
        if (m_reported.at(index))
            continue;
        const QRect shown(row->mapTo(m_scroll->viewport(), QPoint(0, 0)), row->size());
        if (!row->isVisible() || !shown.intersects(viewport))
            continue;
        m_reported[index] = true;
        m_onLoadMore(row->entry());
    }
}

#include "moc_LedgerSheetView.cpp"
