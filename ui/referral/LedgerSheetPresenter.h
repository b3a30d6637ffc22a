#pragma once

#include "ui/referral/LedgerSheetView.h"

#include <QObject>
#include <QPointer>

class FissionStore;
class QDialog;

// Shows the points ledger as a modal sheet over a window: opening it starts again from the first
// page; it stays until its done button (or the window's own dismissal) hides it. Hiding it cancels
// nothing: a page still loading fills the store.
class LedgerSheetPresenter final : public QObject
{
    Q_OBJECT

public:
    LedgerSheetPresenter(FissionStore &fissionStore, QWidget &window,
                         LedgerSheetView::DateStyle dateStyle = LedgerSheetView::DateStyle::current());
    ~LedgerSheetPresenter() override;

    void openLedgerSheet();
    bool isShowingLedgerSheet() const;
    LedgerSheetView *sheet() const;

Q_SIGNALS:
    void isShowingLedgerSheetChanged(bool showing);

private:
    void closeLedgerSheet();

    FissionStore &m_store;
    QWidget &m_window;
    const LedgerSheetView::DateStyle m_dateStyle;
    QPointer<QDialog> m_dialog;
    QPointer<LedgerSheetView> m_sheet;
};
