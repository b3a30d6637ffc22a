#include "ui/dashboard/ViewTransition.h"

#include "ui/account/CardShadowEffect.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {

// Drives one view's card shadow effect from one presentation progress to another (1: where the
// view stands, 0: gone), then leaves the view as it is or deletes it.
class TransitionPlayer final : public DashboardAnimationRunner
{
public:
    static TransitionPlayer *of(QWidget &view)
    {
        for (QObject *child : view.children()) {
            if (auto *player = dynamic_cast<TransitionPlayer *>(child))
                return player;
        }
        return nullptr;
    }

    TransitionPlayer(QWidget &view, CardShadowEffect &effect, bool ownsEffect)
        : DashboardAnimationRunner(&view)
        , m_view(view)
        , m_effect(effect)
        , m_ownsEffect(ownsEffect)
    {
        connect(this, &DashboardAnimationRunner::progressed, this,
                [this](double progress) { apply(m_from + (m_to - m_from) * progress); });
        connect(this, &QAbstractAnimation::finished, this, &TransitionPlayer::finish);
    }

    double progress() const { return m_progress; }

    void play(const ViewTransition &transition, const DashboardAnimation &animation, double from, double to)
    {
        m_transition = transition;
        m_from = from;
        m_to = to;
        apply(from);
        run(animation);
    }

private:
    void apply(double progress)
    {
        m_progress = progress;
        CardShadowEffect::Presentation presentation;
        presentation.opacity = std::clamp(progress, 0.0, 1.0);
        presentation.scale = m_transition.fromScale + (1 - m_transition.fromScale) * progress;
        presentation.anchor = m_transition.anchor;
        if (m_transition.fromBottomEdge && m_view.parentWidget())
            presentation.offsetY = (1 - progress) * (m_view.parentWidget()->height() - m_view.y());
        m_effect.setPresentation(presentation);
    }

    void finish()
    {
        if (m_to <= 0) {
            m_view.deleteLater();
            return;
        }
        if (m_ownsEffect)
            m_view.setGraphicsEffect(nullptr);
        else
            m_effect.setPresentation({});
        // Off the view at once, so that a dismissal before the deletion makes a player of its own.
        setParent(nullptr);
        deleteLater();
    }

    QWidget &m_view;
    CardShadowEffect &m_effect;
    const bool m_ownsEffect;
    ViewTransition m_transition;
    double m_from = 0;
    double m_to = 1;
    double m_progress = 1;
};

// The player of `view`, made on first use; none when the view cannot play a transition.
TransitionPlayer *playerFor(QWidget &view)
{
    if (TransitionPlayer *player = TransitionPlayer::of(view))
        return player;
    if (!view.window()->isVisible())
        return nullptr;
    if (!view.graphicsEffect()) {
        auto *effect = new CardShadowEffect(0, {}, &view);
        view.setGraphicsEffect(effect);
        return new TransitionPlayer(view, *effect, true);
    }
    if (auto *effect = qobject_cast<CardShadowEffect *>(view.graphicsEffect()))
        return new TransitionPlayer(view, *effect, false);
    return nullptr;
}

} // namespace

void ViewTransition::present(QWidget &view, const DashboardAnimation &animation) const
{
    if (TransitionPlayer *player = playerFor(view))
        player->play(*this, animation, 0, 1);
}

void ViewTransition::dismiss(QWidget *view, const DashboardAnimation &animation) const
{
    if (!view)
        return;
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (QWidget *focused = QApplication::focusWidget(); focused && (focused == view || view->isAncestorOf(focused)))
        focused->clearFocus();
    TransitionPlayer *player = view->isVisible() ? playerFor(*view) : nullptr;
    if (!player) {
        view->hide();
        view->deleteLater();
        return;
    }
    player->play(*this, animation, player->progress(), 0);
}
