#pragma once

#include "input/context/DictationContextCollector.h"
#include "platform/testing/FakeAccessibility.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/FakeProcessLibraries.h"
#include "platform/testing/FakeSelectionHolders.h"
#include "platform/testing/FakeSystemFacts.h"
#include "platform/testing/FakeWorkspaceWindows.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "platform/testing/RecordingKeySynthesizer.h"
#include "tests/input/PolishingFixture.h"
#include "tests/support/LogCapture.h"

// A context collector over fake platform services, aimed at an editor (process 4242, a GTK
// application) whose tree the test builds.
class ContextCollectorFixture : public PolishingFixture
{
protected:
    using Node = FakeAccessibility::Node;
    using Attribute = Accessibility::Attribute;
    using Element = Accessibility::Element;

    static constexpr qint32 editorPid = 4242;

    ContextCollectorFixture() { libraries.libraries.insert(editorPid, {QStringLiteral("libgtk-3.so.0.2406.32")}); }

    static RunningApplication editor()
    {
        RunningApplication application;
        application.processIdentifier = editorPid;
        application.localizedName = QStringLiteral("gedit");
        application.bundleIdentifier = QStringLiteral("Gedit");
        return application;
    }

    static QString editorDescription() { return QStringLiteral("name=gedit bundleID=Gedit pid=4242"); }

    // A node of the editor with the given role and attributes.
    static Node node(const QString &role, QMap<Attribute, Accessibility::Value> attributes = {})
    {
        Node result;
        result.processIdentifier = editorPid;
        attributes.insert(Attribute::Role, role);
        result.attributes = std::move(attributes);
        return result;
    }

    // Makes the element the editor's focused element, desktop-wide and within the editor.
    void focus(const Element &element)
    {
        accessibility.desktopFocus = element;
        accessibility.applicationFocus.insert(editorPid, element);
    }

    // The context lines captured, without the source location that starts each one.
    static QStringList contextLines(const LogCapture &capture)
    {
        QStringList lines;
        for (const QString &line : capture.messages(QStringLiteral("com.kesto.agent.dictation.context")))
            lines.append(line.mid(line.indexOf(QStringLiteral("] ")) + 2));
        return lines;
    }

    static InMemoryPasteboard::Item textItem(const QString &text) { return {{{QStringLiteral("text/plain"), text.toUtf8()}}}; }

    FakeAccessibility accessibility;
    InMemoryPasteboard pasteboard;
    FakeSelectionHolders holders;
    RecordingKeySynthesizer keys;
    FakeWorkspaceWindows windows;
    FakePermissionProbe permissions;
    FakeSystemFacts facts;
    FakeProcessLibraries libraries;
    DictationContextCollector collector{{accessibility, pasteboard, holders, keys, windows, permissions, facts, libraries},
                                        settingsStore};
};
