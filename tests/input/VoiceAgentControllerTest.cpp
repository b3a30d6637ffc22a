#include "input/output/VoiceAgentController.h"

#include "async/Error.h"
#include "async/Sleep.h"
#include "input/context/DictationContextCollector.h"
#include "input/output/PolisherError.h"
#include "input/output/RemotePolisher.h"
#include "input/output/TextInjector.h"
#include "input/output/VoiceAgentError.h"
#include "platform/testing/FakeAccessibility.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/FakeProcessLibraries.h"
#include "platform/testing/FakeSelectionHolders.h"
#include "platform/testing/FakeSystemFacts.h"
#include "platform/testing/FakeWorkspaceWindows.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "platform/testing/RecordingKeySynthesizer.h"
#include "tests/input/PolishingFixture.h"
#include "tests/support/ExpectError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = VoiceAgentError::Kind;

namespace {

const RunningApplication editorApp{41, QStringLiteral("kate"), QStringLiteral("kate"), std::nullopt};
const RunningApplication terminal{42, QStringLiteral("kitty"), QStringLiteral("kitty"), std::nullopt};

// Applies instructions as a test scripts it, and remembers what it was asked.
class ScriptedCommandProcessor final : public VoiceCommandProcessor
{
public:
    QString processVoiceCommand(const QString &selection, const QString &instruction) const override
    {
        asked.append({selection, instruction});
        return answer(selection, instruction);
    }

    std::function<QString(const QString &, const QString &)> answer = [](const QString &selection, const QString &) {
        return selection.trimmed().toUpper();
    };
    mutable QList<QPair<QString, QString>> asked;
};

// The injector's short pauses pass at once; its clipboard restore, a second later, waits until
// the test ends.
struct InjectorPauses
{
    bool released = false;
    int held = 0;
};

QCoro::Task<void> pause(std::shared_ptr<InjectorPauses> pauses, std::chrono::milliseconds duration)
{
    if (duration < 1s)
        co_return;
    ++pauses->held;
    while (!pauses->released)
        co_await async::sleepFor(1ms);
    --pauses->held;
}

QCoro::Task<void> withoutResult(QCoro::Task<QString> task)
{
    co_await std::move(task);
}

async::CancellationToken cancelledToken()
{
    async::CancellationSource source;
    source.cancel();
    return source.token();
}

// The controller over the real context collector and text injector, on fake desktop services.
// What the target application would paste is written down at each paste chord.
class VoiceAgentControllerTest : public PolishingFixture
{
protected:
    VoiceAgentControllerTest()
    {
        keys.onKey = [this](KeySynthesizer::Key key, bool down) {
            if (key == KeySynthesizer::Key::V && down)
                pasted.append(pasteboard.text().value_or(QString()));
        };
    }

    void TearDown() override
    {
        pauses->released = true;
        ASSERT_TRUE(testsupport::waitFor([this] { return pauses->held == 0; }));
    }

    // The application's focused element (a page, not a text field) answers with its selection.
    void select(const QString &text, const RunningApplication &owner)
    {
        FakeAccessibility::Node node;
        node.processIdentifier = owner.processIdentifier;
        node.attributes.insert(Accessibility::Attribute::Role, QStringLiteral("AXWebArea"));
        node.attributes.insert(Accessibility::Attribute::SelectedText, text);
        accessibility.applicationFocus.insert(owner.processIdentifier, accessibility.add(node));
    }

    // A focused text field in the application, with a selected range.
    void focusTextField(const RunningApplication &owner, const QString &value, Accessibility::TextRange range)
    {
        FakeAccessibility::Node node;
        node.processIdentifier = owner.processIdentifier;
        node.attributes.insert(Accessibility::Attribute::Role, QStringLiteral("AXTextField"));
        node.attributes.insert(Accessibility::Attribute::Value, value);
        node.selectedRange = range;
        accessibility.applicationFocus.insert(owner.processIdentifier, accessibility.add(node));
    }

    FakeAccessibility accessibility;
    InMemoryPasteboard pasteboard;
    FakeSelectionHolders selectionHolders;
    RecordingKeySynthesizer keys;
    FakeWorkspaceWindows windows;
    FakePermissionProbe permissions;
    FakeSystemFacts facts;
    FakeProcessLibraries libraries;
    DictationContextCollector collector{
        {accessibility, pasteboard, selectionHolders, keys, windows, permissions, facts, libraries}, settingsStore};
    std::shared_ptr<InjectorPauses> pauses = std::make_shared<InjectorPauses>();
    TextInjector injector{
        pasteboard, windows, keys,
        TextInjector::Pauses{[p = pauses](std::chrono::milliseconds d, async::CancellationToken) { return pause(p, d); },
                             [](std::chrono::milliseconds) {}}};
    ScriptedCommandProcessor processor;
    VoiceAgentController controller{{processor, injector, collector, windows}};
    QStringList pasted;
};

TEST_F(VoiceAgentControllerTest, ACommandPutsTheAppliedInstructionInPlaceOfTheSelectionAndIsRecorded)
{
    select(QStringLiteral("  quiet words \n"), editorApp);
    const QDateTime before = QDateTime::currentDateTimeUtc();

    const QString result = testsupport::runTask(
        controller.runSelectionCommand(QStringLiteral("shout it"), editorApp, std::nullopt));

    EXPECT_EQ(result, QStringLiteral("QUIET WORDS"));
    EXPECT_EQ(pasted, QStringList{QStringLiteral("QUIET WORDS")});
    EXPECT_EQ(processor.asked, (QList<QPair<QString, QString>>{{QStringLiteral("quiet words"), QStringLiteral("shout it")}}))
        << "the instruction reaches the processor with the selection";
    EXPECT_EQ(windows.activations.first(), editorApp) << "the target comes forward before it is read";

    testsupport::runTask(controller.replaceSelection(QStringLiteral("\n the server's answer "), editorApp));
    EXPECT_EQ(pasted.last(), QStringLiteral("the server's answer"));

    ASSERT_EQ(controller.undoStack().size(), 2);
    for (const UndoSnapshot &snapshot : controller.undoStack()) {
        EXPECT_EQ(snapshot.application, editorApp);
        EXPECT_GE(snapshot.timestamp, before);
    }
    EXPECT_LE(controller.undoStack().first().timestamp, controller.undoStack().last().timestamp) << "oldest first";
}

TEST_F(VoiceAgentControllerTest, FailuresReplaceNothingAndRecordNothing)
{
    using Operation = std::function<QCoro::Task<void>(VoiceAgentController &)>;
    const auto command = [](std::optional<RunningApplication> target, std::optional<QString> existingSelection) {
        return Operation([target, existingSelection](VoiceAgentController &agent) {
            return withoutResult(agent.runSelectionCommand(QStringLiteral("translate"), target, existingSelection));
        });
    };
    const auto replace = [](QString text) {
        return Operation([text](VoiceAgentController &agent) { return agent.replaceSelection(text, editorApp); });
    };
    const auto answer = [this](std::function<QString(const QString &, const QString &)> answer) {
        return [this, answer] { processor.answer = answer; };
    };
    const auto refuse = [answer](PolisherError::Kind kind) {
        return answer([kind](const QString &, const QString &) -> QString { throw PolisherError(kind); });
    };
    const auto nothing = [] {};
    const auto keysUnavailable = [this] { keys.available = false; };
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        Operation operation;
        QString domain;
        int code;
        const char *logLine;
    };
    const QString agentError = QStringLiteral("VoiceAgentError");
    const QString text = QStringLiteral("text");
    const Case cases[] = {
        {"a selection of spaces", nothing, command(editorApp, QStringLiteral(" \n ")), agentError, int(Kind::SelectionEmpty), ""},
        {"no selection in a terminal", nothing, command(terminal, std::nullopt), agentError, int(Kind::SelectionUnavailable),
         "上下文信息---- voiceAgent.selection unavailable app=kitty"},
        {"a result equal to the selection", answer([](const QString &selection, const QString &) { return selection.trimmed(); }),
         command(editorApp, QStringLiteral(" same text ")), agentError, int(Kind::CommandNotApplied),
         "Voice command left the selection unchanged"},
        {"an empty result", answer([](const QString &, const QString &) { return QString(); }), command(editorApp, text),
         agentError, int(Kind::SelectionEmpty), ""},
        {"not signed in", refuse(PolisherError::Kind::NotAuthenticated), command(editorApp, text), agentError,
         int(Kind::CredentialsExpired), ""},
        {"unauthorised", refuse(PolisherError::Kind::Unauthorized), command(editorApp, text), agentError,
         int(Kind::CredentialsExpired), ""},
        {"no permission", refuse(PolisherError::Kind::PermissionDenied), command(editorApp, text), agentError,
         int(Kind::CredentialsExpired), ""},
        {"polishing disabled", refuse(PolisherError::Kind::Disabled), command(editorApp, text), agentError,
         int(Kind::RemotePolisherDisabled), "Unexpected disabled error from processVoiceCommand"},
        {"an invalid response", refuse(PolisherError::Kind::InvalidResponse), command(editorApp, text),
         QStringLiteral("PolisherError"), int(PolisherError::Kind::InvalidResponse), ""},
        {"the injection fails", keysUnavailable, command(editorApp, text), agentError, int(Kind::InjectionFailed), ""},
        {"a blank replacement", nothing, replace(QStringLiteral(" \t\n")), agentError, int(Kind::SelectionEmpty), ""},
        {"a replacement not delivered", keysUnavailable, replace(QStringLiteral("new")), agentError, int(Kind::InjectionFailed),
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        processor.answer = ScriptedCommandProcessor().answer;
        keys.available = true;
        pasted.clear();
        c.setUp();
        VoiceAgentController agent({processor, injector, collector, windows});
        LogCapture log;
        try {
            testsupport::runTask(c.operation(agent));
            ADD_FAILURE() << "no error";
        } catch (const async::Error &error) {
            EXPECT_EQ(error.domain(), c.domain);
            EXPECT_EQ(error.code(), c.code);
            EXPECT_FALSE(error.localizedDescription().isEmpty());
            if (error.domain() == agentError) {
                EXPECT_NE(error.localizedDescription(), VoiceAgentError::messageKey(Kind(c.code))) << "a text of the tables";
            }
        }
        EXPECT_TRUE(log.allText().contains(QString::fromUtf8(c.logLine)));
        EXPECT_EQ(pasted, QStringList());
        EXPECT_TRUE(agent.undoStack().isEmpty());
    }
}

TEST_F(VoiceAgentControllerTest, TheCloudStageOnThisSideNeitherAppliesACommandNorRunsInPrivacyMode)
{
    const RemotePolisher polisher(settingsStore, sessionFactory);
    VoiceAgentController agent({polisher, injector, collector, windows});
    const auto run = [&agent] {
        return agent.runSelectionCommand(QStringLiteral("translate into English"), editorApp, QStringLiteral(" 你好 "));
    };

    EXPECT_EQ(expectError<VoiceAgentError>(run()).kind(), Kind::CommandNotApplied);
    change([](VozoZovurido &r) { r.privacyModeEnabled = true; });
    EXPECT_EQ(expectError<PolisherError>(run()).kind(), PolisherError::Kind::PrivacyModeEnabled);
    EXPECT_EQ(pasted, QStringList());
    EXPECT_TRUE(agent.undoStack().isEmpty());
}

TEST_F(VoiceAgentControllerTest, AStoppedActivationWaitEndsTheCallBeforeAnythingIsRead)
{
    select(QStringLiteral("words"), editorApp);
    EXPECT_THROW(
        testsupport::runTask(controller.runSelectionCommand(QStringLiteral("x"), editorApp, std::nullopt, cancelledToken())),
        async::CancelledError);
    EXPECT_THROW(testsupport::runTask(controller.replaceSelection(QStringLiteral("x"), editorApp, cancelledToken())),
                 async::CancelledError);
    EXPECT_TRUE(processor.asked.isEmpty());
    EXPECT_EQ(pasted, QStringList());

    LogCapture log;
    EXPECT_EQ(testsupport::runTask(controller.peekSelection(editorApp, cancelledToken())), std::nullopt);
    EXPECT_EQ(
        testsupport::runTask(controller.peekTextCursorContext(editorApp, QStringLiteral("override"), true, cancelledToken())),
        std::nullopt);
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Peek selection failed: ")));
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Peek text cursor context failed: ")));
}

TEST_F(VoiceAgentControllerTest, PeekingASelectionSkipsTerminalsAndReadsOtherApplications)
{
    select(QStringLiteral(" picked words "), editorApp);
    EXPECT_EQ(testsupport::runTask(controller.peekSelection(editorApp)), QStringLiteral("picked words"));
    EXPECT_EQ(windows.activations, QList<RunningApplication>{editorApp});

    windows.activations.clear();
    windows.frontmost = terminal;
    select(QStringLiteral("ls -la"), terminal);
    LogCapture log;
    EXPECT_EQ(testsupport::runTask(controller.peekSelection(std::nullopt)), std::nullopt);
    EXPECT_TRUE(windows.activations.isEmpty()) << "a terminal is not even brought forward";
    EXPECT_TRUE(log.allText().contains(QStringLiteral("Skip selection probe for terminal-like app: kitty (kitty)")));
}

// An application already in front has nothing to wait for: the peek answers without returning to
// the event loop. One brought forward is given its moment first.
TEST_F(VoiceAgentControllerTest, OnlyAnApplicationBroughtForwardIsWaitedFor)
{
    select(QStringLiteral("picked"), editorApp);
    for (const bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "already in front" : "behind another application");
        windows.activations.clear();
        windows.frontmost = inFront ? std::optional(editorApp) : std::optional(terminal);
        QCoro::Task<std::optional<QString>> peek = controller.peekSelection(editorApp);
        EXPECT_EQ(peek.isReady(), inFront);
        EXPECT_EQ(testsupport::runTask(std::move(peek)), QStringLiteral("picked"));
        EXPECT_EQ(windows.activations, QList<RunningApplication>{editorApp}) << "asked to come forward either way";
    }
}

TEST_F(VoiceAgentControllerTest, TheCursorContextTakesTheOverrideOrAProbedSelection)
{
    struct Case
    {
        const char *name;
        bool textField;
        // What a focused element that is not a text field answers is selected.
        std::optional<QString> selected;
        std::optional<QString> override;
        bool allowProbe;
        DictationTextCursorContext expected;
    };
    const auto field = [](std::optional<QString> selected) {
        return DictationTextCursorContext{true, 6, 5, selected, QStringLiteral("Hello "), QStringLiteral(" world")};
    };
    const auto selectionOnly = [](qint64 length, std::optional<QString> selected) {
        return DictationTextCursorContext{false, 0, length, selected, std::nullopt, std::nullopt};
    };
    const Case cases[] = {
        {"a text field", true, std::nullopt, std::nullopt, true, field(QStringLiteral("brave"))},
        {"a text field with an override", true, std::nullopt, QStringLiteral("bold"), false, field(QStringLiteral("bold"))},
        {"no text field, an override", false, std::nullopt, QStringLiteral("👍ok"), false,
         selectionOnly(4, QStringLiteral("👍ok"))},
        {"no text field, a probed selection", false, QStringLiteral("probed"), std::nullopt, true,
         selectionOnly(6, QStringLiteral("probed"))},
        {"no text field, nothing to probe", false, std::nullopt, std::nullopt, true, selectionOnly(0, std::nullopt)},
        {"no text field, no probing", false, QStringLiteral("probed"), std::nullopt, false, DictationTextCursorContext{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        accessibility.applicationFocus.clear();
        if (c.textField)
            focusTextField(editorApp, QStringLiteral("Hello brave world"), {6, 5});
        if (c.selected)
            select(*c.selected, editorApp);
        // A copy would be the last resort; these cases never need one.
        keys.available = false;
        const std::optional<DictationTextCursorContext> context = testsupport::runTask(
            controller.peekTextCursorContext(editorApp, c.override, c.allowProbe));
        EXPECT_EQ(context, c.expected);
    }
}

} // namespace
