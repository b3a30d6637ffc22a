#include "tools/view-gallery/ResultFeedbackScenes.h"

#include "tools/view-gallery/DashboardWorld.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "ui/dashboard/feedback/HistoryResultFeedbackSheet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVBoxLayout>

namespace {

const QString transcript = QStringLiteral(
    "Let's move the design review to Thursday at three and ask the platform team to bring the latency numbers "
    "from last week's run.");

// What the scene does to the open sheet's flow before it is drawn; what it does after.
using Prepare = std::function<std::function<void()>(DashboardWorld &world, ResultFeedbackFlow &flow)>;

void addSheetScene(SceneRegistry &registry, const QString &state, Prepare prepare)
{
    registry.add(QStringLiteral("result-feedback-sheet"), state, [prepare = std::move(prepare)] {
        auto world = std::make_shared<DashboardWorld>();
        ResultFeedbackContext context;
        context.historyID = QUuid::createUuid();
        context.transcriptText = transcript;
        world->feedbackContext = context;
        ResultFeedbackFlow &flow = world->state->feedback;
        flow.presentResultFeedback(context.historyID);
        std::function<void()> after = prepare(*world, flow);
        auto backdrop = std::make_unique<QWidget>();
        QPalette shade = backdrop->palette();
        shade.setColor(QPalette::Window, QColor(0x8A, 0x8A, 0x8A));
        backdrop->setPalette(shade);
        backdrop->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(backdrop.get());
        layout->setContentsMargins(40, 40, 40, 60);
        auto *sheet = new HistoryResultFeedbackSheet(transcript, flow, backdrop.get());
        sheet->setFixedSize(sheet->sizeHint());
        layout->addWidget(sheet, 0, Qt::AlignCenter);
        backdrop->resize(sheet->sizeHint() + QSize(80, 100));
        return GalleryShot{world, std::move(backdrop), std::move(after)};
    });
}

std::function<void()> nothingAfter(DashboardWorld &, ResultFeedbackFlow &)
{
    return nullptr;
}

} // namespace

void addResultFeedbackScenes(SceneRegistry &registry)
{
    const QString comment = QStringLiteral("\"Thursday\" came out as \"Tuesday\".");
    addSheetScene(registry, QStringLiteral("empty"), &nothingAfter);
    addSheetScene(registry, QStringLiteral("filled"), [comment](DashboardWorld &, ResultFeedbackFlow &flow) {
        flow.setFeedbackText(comment);
        return std::function<void()>();
    });
    addSheetScene(registry, QStringLiteral("ideal-editor-open"), [comment](DashboardWorld &, ResultFeedbackFlow &flow) {
        flow.setFeedbackText(comment);
        flow.toggleIdealEditor();
        return std::function<void()>();
    });
    addSheetScene(registry, QStringLiteral("sending"), [comment](DashboardWorld &world, ResultFeedbackFlow &flow) {
        world.holdDiagnostics = true;
        flow.dismissResultFeedback();
        flow.presentResultFeedback(world.feedbackContext->historyID);
        flow.setFeedbackText(comment);
        flow.submitResultFeedback();
        return std::function<void()>([&world, &flow] {
            world.releaseDiagnostics();
            // The send ends on the event loop; the scene waits for it before it goes.
            QDeadlineTimer deadline(std::chrono::seconds(20));
            while (flow.isSubmitting() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        });
    });
    addSheetScene(registry, QStringLiteral("warning"), [](DashboardWorld &, ResultFeedbackFlow &flow) {
        flow.setFeedbackText(QString(310, QLatin1Char('a')));
        return std::function<void()>();
    });
}
