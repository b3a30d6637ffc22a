#include "ui/onboarding/NewUserWelcomePromptView.h"

#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "dashboard/NewUserFlow.h"
#include "ui/account/FilledButton.h"
#include "ui/account/PlainTextButton.h"
#include "ui/account/RoundedBox.h"
#include "ui/onboarding/NewUserCard.h"
#include "ui/onboarding/NewUserCheckbox.h"
#include "ui/onboarding/OnboardingAssets.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor muted{158, 158, 158};
const QColor strong{82, 82, 82};

// The 72-point avatar: its picture fitted, or a grey rounded square.
class Avatar final : public QWidget
{
public:
    Avatar() { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const std::optional<QImage> picture = OnboardingAssets::image(QStringLiteral("new_onboarding_avatar"))) {
            paintImageFitting(painter, *picture, rect());
            return;
        }
        QPainterPath shape;
        shape.addRoundedRect(rect(), 12, 12);
        painter.fillPath(shape, QColor(242, 242, 242));
    }
};

QAbstractButton *textButton(const QString &text, const QColor &color)
{
    auto *button = new PlainTextButton;
    button->setText(text);
    button->setFont(viewstyle::systemFont(12));
    button->setColor(color);
    return button;
}

} // namespace

NewUserWelcomePromptView::NewUserWelcomePromptView(NewUserFlow &flow, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_nickname(new QLineEdit)
    , m_counter(new QLabel)
    , m_confirm(
          makeNewUserButton(localizedString(QStringLiteral("new_user_welcome_confirm")), QColor(41, 41, 41), Qt::white, 44, 12))
    , m_checkbox(new NewUserCheckbox)
    , m_prefix(textButton(localizedString(QStringLiteral("new_user_welcome_optimization_prefix")), muted))
    , m_link(textButton(localizedString(QStringLiteral("new_user_welcome_optimization_link")), strong))
{
    setFixedSize(396, 280);
    auto *card = new NewUserCard(this);
    card->setGeometry(rect());
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 10, 0, 20);
    column->setSpacing(0);
    column->addWidget(new Avatar, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto *title = new QLabel(localizedString(QStringLiteral("new_user_welcome_title")));
    title->setFont(viewstyle::systemFont(14, QFont::Medium));
    viewstyle::setTextColor(*title, strong);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto *field = new RoundedBox(QColor(245, 245, 245), 14);
    field->setFixedHeight(40);
    auto *fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(16, 0, 16, 0);
    fieldRow->setSpacing(8);
    m_nickname->setFrame(false);
    m_nickname->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_nickname->setFont(viewstyle::systemFont(16, QFont::Medium));
    m_nickname->setPlaceholderText(localizedString(QStringLiteral("new_user_welcome_nickname_placeholder")));
    QPalette colours = m_nickname->palette();
    colours.setColor(QPalette::Text, QColor(31, 31, 31));
    colours.setColor(QPalette::PlaceholderText, muted);
    m_nickname->setPalette(colours);
    m_counter->setFont(viewstyle::systemFont(14));
    m_counter->setTextFormat(Qt::RichText);
    fieldRow->addWidget(m_nickname, 1);
    fieldRow->addWidget(m_counter);
    auto *fieldPadding = new QHBoxLayout;
    fieldPadding->setContentsMargins(18, 0, 18, 0);
    fieldPadding->addWidget(field);
    column->addLayout(fieldPadding);
    column->addSpacing(20);

    auto *confirmPadding = new QHBoxLayout;
    confirmPadding->setContentsMargins(18, 0, 18, 0);
    confirmPadding->addWidget(m_confirm);
    column->addLayout(confirmPadding);
    column->addSpacing(12);

    auto *checkLine = new QHBoxLayout;
    checkLine->setContentsMargins(18, 0, 18, 0);
    checkLine->setSpacing(6);
    checkLine->addWidget(m_checkbox);
    auto *texts = new QHBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_prefix);
    texts->addWidget(m_link);
    auto *suffix = new QLabel(localizedString(QStringLiteral("new_user_welcome_optimization_suffix")));
    suffix->setFont(viewstyle::systemFont(12));
    viewstyle::setTextColor(*suffix, muted);
    texts->addWidget(suffix);
    checkLine->addLayout(texts);
    checkLine->addStretch();
    column->addLayout(checkLine);
    column->addStretch();

    connect(m_nickname, &QLineEdit::textChanged, &flow, &NewUserFlow::setNicknameDraft);
    connect(m_confirm, &QAbstractButton::clicked, &flow, &NewUserFlow::submitNewUserNickname);
    connect(m_checkbox, &QAbstractButton::clicked, this, &NewUserWelcomePromptView::toggleOptimizationPlan);
    connect(m_prefix, &QAbstractButton::clicked, this, &NewUserWelcomePromptView::toggleOptimizationPlan);
    connect(m_link, &QAbstractButton::clicked, &flow, &NewUserFlow::presentOptimizationPlanPrompt);
    connect(&flow, &NewUserFlow::changed, this, &NewUserWelcomePromptView::refresh);
    refresh();
}

void NewUserWelcomePromptView::toggleOptimizationPlan()
{
    const bool checked = !m_flow.optimizationPlanChecked();
    m_flow.setOptimizationPlanChecked(checked);
    m_flow.trackOptimizationPlanCheckbox(checked);
}

QString NewUserWelcomePromptView::counterText() const
{
    return QString::number(GraphemeText::count(m_flow.nicknameDraft())) + QStringLiteral("/")
        + QString::number(NewUserFlow::nicknameLimit);
}

void NewUserWelcomePromptView::refresh()
{
    if (m_nickname->text() != m_flow.nicknameDraft())
        m_nickname->setText(m_flow.nicknameDraft());
    const qsizetype count = GraphemeText::count(m_flow.nicknameDraft());
    const QString countColour = count > NewUserFlow::nicknameLimit ? QStringLiteral("#F05656") : QStringLiteral("#9E9E9E");
    m_counter->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:#9E9E9E\">/%3</span>")
                           .arg(countColour)
                           .arg(count)
                           .arg(NewUserFlow::nicknameLimit));
    const bool valid = !m_flow.nicknameDraft().trimmed().isEmpty() && count <= NewUserFlow::nicknameLimit;
    m_confirm->setEnabled(valid);
    static_cast<FilledButton *>(m_confirm)->setColors(valid ? QColor(41, 41, 41) : QColor(122, 122, 122), Qt::white);
    m_checkbox->setChecked(m_flow.optimizationPlanChecked());
}

#include "moc_NewUserWelcomePromptView.cpp"
