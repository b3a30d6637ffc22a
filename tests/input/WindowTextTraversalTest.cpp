#include "tests/input/ContextCollectorFixture.h"

#include <gtest/gtest.h>

namespace {

using Fragment = DictationAXTextFragment;

class WindowTextTraversalTest : public ContextCollectorFixture
{
protected:
    static Node framed(const QString &role, QRectF frame, QMap<Attribute, Accessibility::Value> attributes = {})
    {
        Node result = node(role, std::move(attributes));
        result.bounds = frame;
        return result;
    }

    static Node titled(const QString &role, const QString &title) { return node(role, {{Attribute::Title, title}}); }

    // The editor's focused window, 1000 by 800 at the origin.
    Element window(std::optional<QRectF> frame = QRectF(0, 0, 1000, 800))
    {
        Node node = this->node(QStringLiteral("AXWindow"));
        node.bounds = frame;
        const Element element = accessibility.add(node);
        accessibility.windows.insert(editorPid, element);
        return element;
    }

    // The context line of the last activeWindowText call.
    QString windowTextLine(const LogCapture &capture) const
    {
        const QStringList lines = contextLines(capture).filter(QStringLiteral("activeWindowText"));
        return lines.isEmpty() ? QString() : lines.last();
    }

    RodaLogger logger{QStringLiteral("dictation.context")};
    AccessibilityReader reader{accessibility, logger};
    WindowTextTraversal traversal{reader, logger};
};

QStringList texts(const QList<Fragment> &fragments)
{
    QStringList result;
    for (const Fragment &fragment : fragments)
        result.append(fragment.text);
    return result;
}

} // namespace

TEST_F(WindowTextTraversalTest, AWebAreaAlwaysWinsThenAScrollAreaThenAGroup)
{
    const struct
    {
        const char *label;
        QStringList roles; // children of the window, each holding its role as title text
        QString strategy;
        QString rootRole;
    } cases[] = {
        {"web area beside a richer scroll area",
         {QStringLiteral("AXScrollArea"), QStringLiteral("AXWebArea")},
         QStringLiteral("web_area"),
         QStringLiteral("AXWebArea")},
        {"scroll area beside a group",
         {QStringLiteral("AXGroup"), QStringLiteral("AXScrollArea")},
         QStringLiteral("scroll_area_candidate"),
         QStringLiteral("AXScrollArea")},
        {"only a split group",
         {QStringLiteral("AXButton"), QStringLiteral("AXSplitGroup")},
         QStringLiteral("content_group_candidate"),
         QStringLiteral("AXSplitGroup")},
        {"no container",
         {QStringLiteral("AXButton"), QStringLiteral("AXStaticText")},
         QStringLiteral("window_fallback"),
         QStringLiteral("AXWindow")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const Element root = window();
        for (const QString &role : c.roles) {
            // The first child is the larger one, with more text, so it would score higher.
            const bool first = role == c.roles.first();
            const Element child = accessibility.addChild(root,
                                                         framed(role, first ? QRectF(0, 0, 1000, 800) : QRectF(0, 0, 100, 100),
                                                                {{Attribute::Title, QString(first ? 700 : 5, u'x')}}));
            accessibility.addChild(child, titled(QStringLiteral("AXStaticText"), QStringLiteral("inside ") + role));
        }
        const LogCapture capture;
        const std::optional<QString> text = collector.activeWindowText(editor());
        ASSERT_TRUE(text);
        const QString line = windowTextLine(capture);
        EXPECT_TRUE(line.contains(QStringLiteral(" rootRole=") + c.rootRole + QStringLiteral(" rootStrategy=") + c.strategy))
            << line.toStdString();
        // Only the root's texts are read, unless the whole window is the root.
        const bool wholeWindow = c.strategy == QStringLiteral("window_fallback");
        for (const QString &role : c.roles)
            EXPECT_EQ(text->contains(QStringLiteral("inside ") + role), wholeWindow || role == c.rootRole);
    }
}

TEST_F(WindowTextTraversalTest, EqualScoresKeepTheFirstFound)
{
    const Element root = window(std::nullopt);
    const Element first = accessibility.addChild(root, titled(QStringLiteral("AXWebArea"), QStringLiteral("same")));
    accessibility.addChild(root, titled(QStringLiteral("AXWebArea"), QStringLiteral("same")));
    const std::optional<DictationAXContentRootSelection> selection = traversal.selectContentRoot(root);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->root, first);
    EXPECT_EQ(selection->roleSample, QStringLiteral("AXWindow@0,AXWebArea@1,AXWebArea@1"));
    EXPECT_DOUBLE_EQ(selection->score, 4 + 2000 - 12);
}

TEST_F(WindowTextTraversalTest, CandidatesScoreTextProximityRoleAndAreaLessDepth)
{
    const QRectF windowFrame(0, 0, 1000, 800);
    const struct
    {
        const char *label;
        QString role;
        std::optional<QRectF> frame;
        std::optional<QRectF> windowFrame;
        qsizetype textLength;
        qint64 depth;
        double expected;
    } cases[] = {
        {"as large as the window", QStringLiteral("AXGroup"), windowFrame, windowFrame, 5, 1, 5 + 600 + 500 + 1000 - 12},
        {"small and far from the centre", QStringLiteral("AXScrollArea"), QRectF(0, 0, 10, 10), windowFrame, 0, 2,
         1200 + 1000 * 100.0 / 800000 - 24},
        {"half as wide, centred", QStringLiteral("AXTextArea"), QRectF(250, 0, 500, 800), windowFrame, 0, 1,
         600 + 900 + 500 - 12},
        {"window without a frame", QStringLiteral("AXWebArea"), windowFrame, std::nullopt, 900, 3, 800 + 2000 - 36},
        {"another role", QStringLiteral("AXButton"), std::nullopt, windowFrame, 3, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Node candidate = node(c.role, {{Attribute::Value, QString(c.textLength, u'v')}});
        candidate.bounds = c.frame;
        const Element element = accessibility.add(candidate);
        EXPECT_DOUBLE_EQ(traversal.makeRootCandidate(element, c.role, c.depth, c.windowFrame).score, c.expected);
    }
}

TEST_F(WindowTextTraversalTest, CollectionIsBreadthFirstWithinItsNodeAndSizeBudgets)
{
    const Element root = accessibility.add(titled(QStringLiteral("AXGroup"), QStringLiteral("root")));
    const Element a = accessibility.addChild(root,
                                             node(QStringLiteral("AXGroup"),
                                                  {{Attribute::Title, QStringLiteral("a")},
                                                   {Attribute::Value, QStringLiteral("a value")},
                                                   {Attribute::Description, QString()},
                                                   {Attribute::Help, 2.5}}));
    accessibility.addChild(a, titled(QStringLiteral("AXStaticText"), QStringLiteral("a1")));
    const Element b = accessibility.addChild(root, titled(QStringLiteral("AXStaticText"), QStringLiteral("b")));
    // Visible children are preferred to all children.
    accessibility.addChild(b, titled(QStringLiteral("AXStaticText"), QStringLiteral("hidden")));
    accessibility.node(b).visibleChildren = {accessibility.add(titled(QStringLiteral("AXStaticText"), QStringLiteral("shown")))};
    EXPECT_EQ(texts(traversal.collectTextFragments(root)),
              (QStringList{QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("a value"), QStringLiteral("2.5"),
                           QStringLiteral("b"), QStringLiteral("a1"), QStringLiteral("shown")}));

    const Element wide = accessibility.add(node(QStringLiteral("AXGroup")));
    for (int i = 0; i < 300; ++i)
        accessibility.addChild(wide, titled(QStringLiteral("AXStaticText"), QString::number(i)));
    const QStringList visited = texts(traversal.collectTextFragments(wide));
    EXPECT_EQ(visited.size(), 179); // the root and 179 children make the 180 elements
    EXPECT_EQ(visited.last(), QStringLiteral("178"));

    const Element large = accessibility.add(node(QStringLiteral("AXGroup")));
    for (int i = 0; i < 4; ++i)
        accessibility.addChild(large, titled(QStringLiteral("AXStaticText"), QString(10000, QChar(u'a' + i))));
    const QStringList collected = texts(traversal.collectTextFragments(large));
    EXPECT_EQ(collected, (QStringList{QString(10000, u'a'), QString(10000, u'b'), QString(10000, u'c')}));
}

TEST_F(WindowTextTraversalTest, NearbyFragmentsComeByDistanceThenLengthWithinTheirBudget)
{
    const QRectF focus(100, 100, 200, 20);
    const QList<Fragment> fragments{
        {QStringLiteral("far"), QRectF(900, 700, 50, 20)},    {QStringLiteral("on it"), QRectF(120, 105, 50, 10)},
        {QStringLiteral("no frame"), std::nullopt},           {QStringLiteral("on it, longer"), QRectF(150, 90, 100, 20)},
        {QStringLiteral("below"), QRectF(100, 130, 200, 20)}, {QStringLiteral("also on it"), QRectF(200, 110, 50, 10)},
    };
    EXPECT_EQ(texts(WindowTextTraversal::nearbyFragments(fragments, focus)),
              (QStringList{QStringLiteral("on it, longer"), QStringLiteral("also on it"), QStringLiteral("on it"),
                           QStringLiteral("below"), QStringLiteral("far")}));

    const QList<Fragment> long_{{QString(1500, u'a'), focus}, {QString(600, u'b'), focus}, {QStringLiteral("c"), focus}};
    EXPECT_EQ(WindowTextTraversal::nearbyFragments(long_, focus).size(), 2);
}

TEST_F(WindowTextTraversalTest, AssemblyPutsNearbyFirstOnceAndStopsAtTheBudget)
{
    const QString big(7000, u'x');
    const struct
    {
        const char *label;
        QStringList nearby;
        QStringList all;
        QString text;
        qint64 nearbyChars;
        qint64 nearbyCount;
    } cases[] = {
        {"nearby first, duplicates once",
         {QStringLiteral(" focus "), QStringLiteral("shared")},
         {QStringLiteral("header"), QStringLiteral("shared"), QStringLiteral("focus"), QStringLiteral("  "),
          QStringLiteral("footer")},
         QStringLiteral("focus\nshared\nheader\nfooter"),
         11,
         2},
        {"a first fragment over the budget alone", {big}, {QStringLiteral("more"), big}, big, 7000, 1},
        {"a fragment that would pass the budget is skipped",
         {QString(5000, u'a')},
         {QString(5000, u'a'), QString(1001, u'b'), QString(1000, u'c'), QStringLiteral("d")},
         QString(5000, u'a') + u'\n' + QString(1000, u'c'),
         5000,
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QList<Fragment> nearby;
        for (const QString &text : c.nearby)
            nearby.append({text, std::nullopt});
        QList<Fragment> all;
        for (const QString &text : c.all)
            all.append({text, std::nullopt});
        const WindowTextTraversal::Assembly assembly = WindowTextTraversal::assembleWindowText(nearby, all);
        EXPECT_EQ(assembly.text, c.text);
        EXPECT_EQ(assembly.nearbyChars, c.nearbyChars);
        EXPECT_EQ(assembly.nearbyCount, c.nearbyCount);
    }
}

TEST_F(WindowTextTraversalTest, WithoutAFocusFrameTheBestTextNearTheAnchorStandsIn)
{
    const Element root = accessibility.add(framed(QStringLiteral("AXGroup"), QRectF(0, 0, 1000, 800)));
    // The anchor is at (280, 304). A long text in the top strip loses to a shorter one lower down.
    const QRectF toolbar(0, 10, 900, 30);
    const QRectF body(100, 280, 400, 60);
    const QList<Fragment> fragments{{QString(40, u't'), toolbar},
                                    {QStringLiteral("body text here"), body},
                                    {QStringLiteral("   "), QRectF(270, 300, 20, 20)}};
    EXPECT_EQ(traversal.inferredFocusFrame(fragments, root), body);
    EXPECT_EQ(traversal.inferredFocusFrame({}, root), std::nullopt);

    const Element frameless = accessibility.add(node(QStringLiteral("AXGroup")));
    EXPECT_EQ(traversal.inferredFocusFrame({{QStringLiteral("a"), std::nullopt}, {QStringLiteral("b"), body}}, frameless), body);
}

TEST_F(WindowTextTraversalTest, FocusedFieldTextComesFirstAndTheLineSaysHow)
{
    const Element root = window();
    const Element scroll = accessibility.addChild(root, framed(QStringLiteral("AXScrollArea"), QRectF(0, 0, 1000, 800)));
    accessibility.addChild(
        scroll, framed(QStringLiteral("AXStaticText"), QRectF(0, 0, 1000, 20), {{Attribute::Title, QStringLiteral("Heading")}}));
    const Element field = accessibility.addChild(
        scroll,
        framed(QStringLiteral("AXTextArea"), QRectF(0, 600, 1000, 100), {{Attribute::Value, QStringLiteral("my draft")}}));
    focus(field);
    const LogCapture capture;
    EXPECT_EQ(collector.activeWindowText(editor()), QStringLiteral("my draft\nHeading"));
    EXPECT_EQ(windowTextLine(capture),
              QStringLiteral("上下文信息---- activeWindowText app=%1 chars=16 rootRole=AXScrollArea "
                             "rootStrategy=scroll_area_candidate rootScore=2788.00 nearbyStrategy=focused_element "
                             "nearbyChars=15 nearbyCount=2 globalCount=2 roleSample=AXWindow@0,AXScrollArea@1,"
                             "AXStaticText@2,AXTextArea@2")
                  .arg(editorDescription()));
}

TEST_F(WindowTextTraversalTest, WithoutAWindowTheFocusedElementIsTheRoot)
{
    const Element field = accessibility.add(titled(QStringLiteral("AXTextField"), QStringLiteral("search")));
    const QString app = editorDescription();
    {
        const LogCapture capture;
        EXPECT_EQ(collector.activeWindowText(editor()), std::nullopt);
        EXPECT_EQ(
            windowTextLine(capture),
            QStringLiteral("上下文信息---- activeWindowText app=%1 chars=0 rootRole=nil rootStrategy=fallback_focused_element "
                           "nearbyStrategy=none nearbyChars=0 nearbyCount=0 globalCount=0")
                .arg(app));
    }
    focus(field);
    const LogCapture capture;
    EXPECT_EQ(collector.activeWindowText(editor()), QStringLiteral("search"));
    EXPECT_EQ(windowTextLine(capture),
              QStringLiteral("上下文信息---- activeWindowText app=%1 chars=6 rootRole=AXTextField "
                             "rootStrategy=fallback_focused_element nearbyStrategy=none nearbyChars=0 nearbyCount=0 "
                             "globalCount=1")
                  .arg(app));
}

TEST_F(WindowTextTraversalTest, BlankTextIsAbsent)
{
    const Element root = window();
    accessibility.addChild(root, titled(QStringLiteral("AXStaticText"), QStringLiteral("  \n ")));
    accessibility.addChild(root, node(QStringLiteral("AXStaticText"), {{Attribute::Value, QStringLiteral("\t")}}));
    EXPECT_EQ(collector.activeWindowText(editor()), std::nullopt);
    permissions.accessibility = false;
    accessibility.addChild(root, titled(QStringLiteral("AXStaticText"), QStringLiteral("text")));
    EXPECT_EQ(collector.activeWindowText(editor()), std::nullopt);
    EXPECT_EQ(collector.activeWindowText(std::nullopt), std::nullopt);
}
