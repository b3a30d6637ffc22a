#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class AgreementActionButton;
class CardShadowEffect;
class UrlOpener;

// The white card that asks the user to accept the user agreement and the privacy policy: a
// title, a sentence linking both documents, and the decline and accept buttons. It holds no
// state and decides nothing: the owner gives the two addresses and the two actions, places the
// card (459 points wide, as high as its content) and shows or hides it. The links open through
// the platform's URL opener.
class UserAgreementsPromptOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 459;

    UserAgreementsPromptOverlay(QUrl termsURL, QUrl privacyURL, std::function<void()> onAccept, std::function<void()> onDecline,
                                UrlOpener &urlOpener, QWidget *parent = nullptr);

    const QUrl &termsURL() const { return m_termsURL; }
    const QUrl &privacyURL() const { return m_privacyURL; }
    QLabel *sentenceLabel() const { return m_sentence; }
    AgreementActionButton *acceptButton() const { return m_acceptButton; }
    AgreementActionButton *declineButton() const { return m_declineButton; }

    // How far the card has appeared, from 0 (invisible, 3 % larger) to 1 (as it is): the owner's
    // fade-in and fade-out.
    void setAppearance(qreal progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *makeTitle();
    QLabel *makeSentence();
    void openLink(const QString &link);

    const QUrl m_termsURL;
    const QUrl m_privacyURL;
    UrlOpener &m_urlOpener;
    QLabel *m_sentence = nullptr;
    AgreementActionButton *m_declineButton = nullptr;
    AgreementActionButton *m_acceptButton = nullptr;
    CardShadowEffect *m_effect = nullptr;
};
