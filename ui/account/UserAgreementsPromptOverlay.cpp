#include "ui/account/UserAgreementsPromptOverlay.h"

#include "ui/account/AgreementActionButton.h"
#include "ui/account/CardShadowEffect.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"
#include "platform/UrlOpener.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString termsLink = QStringLiteral("terms");
const QString privacyLink = QStringLiteral("privacy");

QString textRun(const QString &text, qreal grey)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(viewstyle::grey(grey).name(), localizedString(text).toHtmlEscaped());
}

QString link(const QString &text, const QString &target)
{
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>")
        .arg(target, viewstyle::grey(0.16).name(), localizedString(text).toHtmlEscaped());
}

} // namespace

UserAgreementsPromptOverlay::UserAgreementsPromptOverlay(QUrl termsURL, QUrl privacyURL, std::function<void()> onAccept,
                                                         std::function<void()> onDecline, UrlOpener &urlOpener, QWidget *parent)
    : QWidget(parent)
    , m_termsURL(std::move(termsURL))
    , m_privacyURL(std::move(privacyURL))
    , m_urlOpener(urlOpener)
{
    setFixedWidth(cardWidth);
    setAttribute(Qt::WA_NoSystemBackground);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addWidget(makeTitle());
    texts->addWidget(makeSentence());

    m_declineButton = new AgreementActionButton(localizedString(QStringLiteral("不同意并退出")), viewstyle::grey(0.96),
                                                viewstyle::grey(0.16), std::move(onDecline), this);
    m_acceptButton = new AgreementActionButton(localizedString(QStringLiteral("同意")), viewstyle::grey(0.16),
                                               viewstyle::grey(0.98), std::move(onAccept), this);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(18);
    buttons->addWidget(m_declineButton, 1);
    buttons->addWidget(m_acceptButton, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 32, 18, 32);
    column->setSpacing(24);
    column->addLayout(texts);
    column->addLayout(buttons);

    m_effect = new CardShadowEffect(24, {{0.04, 30, 16}, {0.02, 20, 8}, {0.01, 8, 4}}, this);
    setGraphicsEffect(m_effect);
}

void UserAgreementsPromptOverlay::setAppearance(qreal progress)
{
    m_effect->setAppearance(progress);
}

QLabel *UserAgreementsPromptOverlay::makeTitle()
{
    auto *title = new QLabel(localizedString(QStringLiteral("用户协议与隐私保护")), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(viewstyle::systemFont(20, QFont::DemiBold));
    viewstyle::setTextColor(*title, viewstyle::grey(0.12));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    return title;
}

QLabel *UserAgreementsPromptOverlay::makeSentence()
{
    m_sentence = new QLabel(this);
    m_sentence->setObjectName(QStringLiteral("agreementSentence"));
    m_sentence->setTextFormat(Qt::RichText);
    m_sentence->setText(textRun(QStringLiteral("我已阅读并同意 "), 0.48) + link(QStringLiteral("《用户协议》"), termsLink)
                        + textRun(QStringLiteral(" 和 "), 0.48) + link(QStringLiteral("《隐私政策》"), privacyLink));
    m_sentence->setFont(viewstyle::systemFont(16));
    m_sentence->setAlignment(Qt::AlignCenter);
    m_sentence->setWordWrap(true);
    m_sentence->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_sentence->setOpenExternalLinks(false);
    connect(m_sentence, &QLabel::linkActivated, this, &UserAgreementsPromptOverlay::openLink);
    return m_sentence;
}

void UserAgreementsPromptOverlay::openLink(const QString &link)
{
    if (link == termsLink)
        m_urlOpener.open(m_termsURL);
    else if (link == privacyLink)
        m_urlOpener.open(m_privacyURL);
}

QSize UserAgreementsPromptOverlay::sizeHint() const
{
    return {cardWidth, layout()->heightForWidth(cardWidth)};
}

void UserAgreementsPromptOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 24, 24);
    painter.fillPath(card, Qt::white);
}

#include "moc_UserAgreementsPromptOverlay.cpp"
