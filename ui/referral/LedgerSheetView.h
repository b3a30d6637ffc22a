#pragma once

#include "referral/FissionLedgerEntry.h"

#include "core/AppLanguage.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>

class ActivityIndicator;
class FissionStore;
class LedgerRow;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The points ledger: a title with a done button over the store's ledger entries, one row each in
// the store's order, with a progress indicator while a page loads (centred while there are no
// rows yet, under the last row otherwise). It shows no text for an empty or failed ledger. It
// changes nothing in the store: a row that comes into view is handed to `onLoadMore`, and the
// done button calls `onClose`. Its texts follow the application language.
class LedgerSheetView final : public QWidget
{
    Q_OBJECT

public:
    // How the rows word their times: the language and the time zone (an IANA id).
    struct DateStyle
    {
        std::function<AppLanguage()> language;
        QByteArray timeZone;

        // The application language and the system's time zone.
        static DateStyle current();
    };

    LedgerSheetView(FissionStore &fissionStore, std::function<void()> onClose,
                    std::function<void(const FissionLedgerEntry &)> onLoadMore, DateStyle dateStyle = DateStyle::current(),
                    QWidget *parent = nullptr);
    ~LedgerSheetView() override;

    QList<LedgerRow *> rows() const { return m_rows; }
    bool showsCentredIndicator() const;
    bool showsFooterIndicator() const;
    QPushButton *doneButton() const { return m_done; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void syncRows();
    void syncLoading();
    void reportShownRows();

    FissionStore &m_store;
    const std::function<void()> m_onClose;
    const std::function<void(const FissionLedgerEntry &)> m_onLoadMore;
    const DateStyle m_dateStyle;
    QLabel *m_title = nullptr;
    QPushButton *m_done = nullptr;
    ActivityIndicator *m_centredIndicator = nullptr;
    QWidget *m_centred = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_footer = nullptr;
    QList<LedgerRow *> m_rows;
    // Rows already handed to `onLoadMore`, by position.
    QList<bool> m_reported;
};
