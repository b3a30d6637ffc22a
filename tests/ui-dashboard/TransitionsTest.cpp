#include "ui/account/CardShadowEffect.h"
#include "ui/dashboard/DashboardAnimation.h"
#include "ui/dashboard/ViewTransition.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(TransitionsTest, CurvesRunFromTheirStartToTheirEnd)
{
    const struct
    {
        const char *name;
        DashboardAnimation animation;
        std::chrono::milliseconds duration;
        double atHalfTime;
    } cases[] = {
        {"ease out", DashboardAnimation::easeOut(200ms), 200ms, 0.68},
        {"ease in and out", DashboardAnimation::easeInOut(200ms), 200ms, 0.5},
        // Settles to a thousandth in ln(1000) / (damping * 2 pi / response) seconds.
        {"panel spring", DashboardAnimation::panelSpring(), 563ms, 0.95},
        {"toast spring", DashboardAnimation::toastSpring(), 489ms, 0.94},
    };
    for (const auto &example : cases) {
        SCOPED_TRACE(example.name);
        const double seconds = std::chrono::duration<double>(example.duration).count();
        EXPECT_EQ(example.animation.duration, example.duration);
        EXPECT_NEAR(example.animation.progressAt(0), 0, 1e-9);
        EXPECT_NEAR(example.animation.progressAt(seconds / 2), example.atHalfTime, 0.02);
        EXPECT_EQ(example.animation.progressAt(seconds), 1);
        // A spring this damped passes its end by less than half a percent.
        for (double t = 0; t <= seconds; t += 0.005)
            EXPECT_LE(example.animation.progressAt(t), 1.005) << t;
    }
}

namespace {

struct ShownParent
{
    ShownParent()
    {
        parent.resize(400, 300);
        parent.show();
    }
    QWidget parent;
};

} // namespace

TEST(TransitionsTest, ADismissedViewTakesNoClicksAtOnceAndIsDeletedAfterItsExit)
{
    ShownParent shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.parent));
    auto *view = new QWidget(&shown.parent);
    view->setGeometry(100, 100, 100, 100);
    view->show();
    ViewTransition::scaleAndFade(0.92).present(*view, DashboardAnimation::standard());
    EXPECT_EQ(shown.parent.childAt(150, 150), view);

    QPointer<QWidget> leaving(view);
    ViewTransition::scaleAndFade(0.92).dismiss(view, DashboardAnimation::standard());
    EXPECT_NE(shown.parent.childAt(150, 150), view);
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return leaving.isNull(); }));
}

TEST(TransitionsTest, AViewKeepsItsOwnShadowAndLosesTheEffectItWasLent)
{
    ShownParent shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.parent));
    QWidget plain(&shown.parent);
    QWidget card(&shown.parent);
    auto *shadow = new CardShadowEffect(10, {{0.1, 10, 4}}, &card);
    card.setGraphicsEffect(shadow);
    for (QWidget *view : {&plain, &card}) {
        view->show();
        ViewTransition::moveFromBottomAndFade().present(*view, DashboardAnimation::toastSpring());
    }
    ASSERT_TRUE(plain.graphicsEffect());
    EXPECT_LT(shadow->presentation().opacity, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plain.graphicsEffect() && shadow->presentation().opacity == 1; }));
    EXPECT_EQ(card.graphicsEffect(), shadow);
    EXPECT_EQ(shadow->presentation().offsetY, 0);
}

TEST(TransitionsTest, OffScreenViewsComeAndGoAtOnce)
{
    QWidget parent;
    auto *view = new QWidget(&parent);
    ViewTransition::fade().present(*view, DashboardAnimation::standard());
    EXPECT_FALSE(view->graphicsEffect());
    QPointer<QWidget> leaving(view);
    ViewTransition::fade().dismiss(view, DashboardAnimation::standard());
    EXPECT_TRUE(leaving->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leaving.isNull());
}
