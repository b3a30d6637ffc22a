#include "ui/referral/LedgerSheetPresenter.h"

#include "referral/FissionDashboardActions.h"
#include "referral/FissionStore.h"

#include <QBoxLayout>
#include <QDialog>

LedgerSheetPresenter::LedgerSheetPresenter(FissionStore &fissionStore, QWidget &window, LedgerSheetView::DateStyle dateStyle)
    : m_store(fissionStore)
    , m_window(window)
    , m_dateStyle(std::move(dateStyle))
{
}

LedgerSheetPresenter::~LedgerSheetPresenter()
{
    delete m_dialog;
}

void LedgerSheetPresenter::openLedgerSheet()
{
    if (!m_dialog) {
        m_dialog = new QDialog(&m_window, Qt::Sheet);
        m_dialog->setWindowModality(Qt::WindowModal);
        auto *layout = new QVBoxLayout(m_dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        m_sheet = new LedgerSheetView(
            m_store, [this] { closeLedgerSheet(); },
            [store = QPointer<FissionStore>(&m_store)](const FissionLedgerEntry &entry) {
                if (store)
                    FissionDashboardActions::loadMoreLedgerIfNeeded(*store, entry);
            },
            m_dateStyle, m_dialog);
        layout->addWidget(m_sheet);
        connect(m_dialog, &QDialog::finished, this, [this] { Q_EMIT isShowingLedgerSheetChanged(false); });
    }
    const bool wasShowing = isShowingLedgerSheet();
    m_dialog->open();
    if (!wasShowing)
        Q_EMIT isShowingLedgerSheetChanged(true);
    FissionDashboardActions::reloadLedger(m_store);
}

bool LedgerSheetPresenter::isShowingLedgerSheet() const
{
    return m_dialog && m_dialog->isVisible();
}

LedgerSheetView *LedgerSheetPresenter::sheet() const
{
    return m_sheet;
}

void LedgerSheetPresenter::closeLedgerSheet()
{
    if (m_dialog)
        m_dialog->done(QDialog::Accepted);
}
