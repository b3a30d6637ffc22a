#include "input/context/WindowTextTraversal.h"

#include "core/RodaLogger.h"
#include "input/context/ContextLogPrefix.h"
#include "input/context/ContextText.h"
#include "input/context/DictationContextApplicationInfo.h"
#include "input/context/DictationContextCollector.h"

#include <QLineF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Element = Accessibility::Element;

constexpr qsizetype maxRoleSamples = 24;

enum class Category {
    None,
    WebArea,
    ScrollArea,
    ContentGroup,
};

struct RoleWeight
{
    Category category;
    double weight;
};

RoleWeight roleWeight(const QString &role)
{
    if (role == QStringLiteral("AXWebArea"))
        return {Category::WebArea, 2000};
    if (role == QStringLiteral("AXScrollArea"))
        return {Category::ScrollArea, 1200};
    if (role == QStringLiteral("AXTextArea"))
        return {Category::ContentGroup, 900};
    if (role == QStringLiteral("AXGroup") || role == QStringLiteral("AXLayoutArea") || role == QStringLiteral("AXSplitGroup"))
        return {Category::ContentGroup, 500};
    return {Category::None, 0};
}

double distance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

// 0 when the rectangles meet; otherwise the length of the gap between their nearest edges.
double gapBetween(const QRectF &fragment, const QRectF &focus)
{
    if (fragment.intersects(focus))
        return 0;
    double dx = 0;
    if (fragment.right() < focus.left())
        dx = focus.left() - fragment.right();
    else if (fragment.left() > focus.right())
        dx = fragment.left() - focus.right();
    double dy = 0;
    if (fragment.bottom() < focus.top())
        dy = focus.top() - fragment.bottom();
    else if (fragment.top() > focus.bottom())
        dy = fragment.top() - focus.bottom();
    return std::sqrt(dx * dx + dy * dy);
}

double areaShare(const std::optional<QRectF> &frame, const std::optional<QRectF> &windowFrame)
{
    if (!frame || !windowFrame)
        return 0;
    const double ratio = (frame->width() * frame->height()) / (windowFrame->width() * windowFrame->height());
    return ratio < 1 ? 1000 * std::max(ratio, 0.0) : 1000;
}

double centreProximity(const std::optional<QRectF> &frame, const std::optional<QRectF> &windowFrame)
{
    if (!frame || !windowFrame)
        return 0;
    const double d = distance(frame->center(), windowFrame->center());
    return d > 600 ? 0 : 600 - d;
}

// Keeps the better of the slot's occupant and the candidate: the higher score, then the smaller
// depth; on a full tie the one visited first.
void offer(std::optional<DictationAXRootCandidate> &slot, const DictationAXRootCandidate &candidate)
{
    if (!slot || candidate.score > slot->score || (candidate.score == slot->score && candidate.depth < slot->depth))
        slot = candidate;
}

// How well a fragment stands in for the focus: long, wide text near the anchor, not in the top
// strip (a toolbar or tab bar), not at the right edge, not tiny.
double anchorScore(const QRectF &fragment, qint64 characters, const QRectF &root, const QPointF &anchor)
{
    const double top = fragment.top() < root.top() + 72 ? 900 : 0;
    const double right = fragment.center().x() > root.left() + root.width() * 0.88 ? 260 : 0;
    const double small = std::min(fragment.width(), fragment.height()) < 12 ? 160 : 0;
    return static_cast<double>(std::min<qint64>(characters, 120)) * 14 + std::min(root.width() * 0.9, fragment.width()) * 0.35
        + std::min(fragment.width() * fragment.height(), 40000.0) * 0.01 - distance(fragment.center(), anchor) - top - right
        - small;
}

// Adds a line unless it is blank, already taken, or would pass the budget after the first line;
// the text stays seen even when the budget skips it.
bool takeLine(const QString &text, QSet<QString> &seen, QStringList &lines, qint64 &total, qint64 *taken)
{
    const QString line = text.trimmed();
    if (line.isEmpty() || seen.contains(line))
        return false;
    seen.insert(line);
    const qint64 count = characterCount(line);
    if (total + count > DictationContextCollector::maxActiveWindowTextLength && !lines.isEmpty())
        return false;
    lines.append(line);
    total += count;
    if (taken)
        *taken = count;
    return true;
}

} // namespace

struct WindowTextTraversal::Gathered
{
    std::optional<QString> text;
    QString rootRole;
    QString nearbyStrategy;
    Assembly assembly;
    qsizetype globalCount = 0;
};

WindowTextTraversal::WindowTextTraversal(const AccessibilityReader &reader, const RodaLogger &logger)
    : m_reader(reader)
    , m_logger(logger)
{
}

std::optional<QString> WindowTextTraversal::activeWindowText(const RunningApplication &application) const
{
    const QString app = DictationContextApplicationInfo::describe(application);
    const std::optional<Element> focused = m_reader.focusedElement(application);
    const std::optional<Element> window = m_reader.accessibility().focusedWindow(application.processIdentifier);
    if (window) {
        const std::optional<DictationAXContentRootSelection> selection = selectContentRoot(*window);
        const Gathered gathered = gather(selection ? selection->root : *window, focused);
        m_logger.debug(contextLogPrefix + QStringLiteral("activeWindowText app=") + app + QStringLiteral(" chars=")
                       + QString::number(characterCount(gathered.text)) + QStringLiteral(" rootRole=") + gathered.rootRole
                       + QStringLiteral(" rootStrategy=") + (selection ? selection->strategy : QStringLiteral("window_fallback"))
                       + QStringLiteral(" rootScore=") + QString::number(selection ? selection->score : 0.0, 'f', 2)
                       + QStringLiteral(" nearbyStrategy=") + gathered.nearbyStrategy + QStringLiteral(" nearbyChars=")
                       + QString::number(gathered.assembly.nearbyChars) + QStringLiteral(" nearbyCount=")
                       + QString::number(gathered.assembly.nearbyCount) + QStringLiteral(" globalCount=")
                       + QString::number(gathered.globalCount) + QStringLiteral(" roleSample=")
                       + (selection ? selection->roleSample : QStringLiteral("nil")));
        return gathered.text;
    }
    Gathered gathered{std::nullopt, QStringLiteral("nil"), QStringLiteral("none"), {}, 0};
    if (focused)
        gathered = gather(*focused, focused);
    m_logger.debug(contextLogPrefix + QStringLiteral("activeWindowText app=") + app + QStringLiteral(" chars=")
                   + QString::number(characterCount(gathered.text)) + QStringLiteral(" rootRole=") + gathered.rootRole
                   + QStringLiteral(" rootStrategy=fallback_focused_element nearbyStrategy=") + gathered.nearbyStrategy
                   + QStringLiteral(" nearbyChars=") + QString::number(gathered.assembly.nearbyChars)
                   + QStringLiteral(" nearbyCount=") + QString::number(gathered.assembly.nearbyCount)
                   + QStringLiteral(" globalCount=") + QString::number(gathered.globalCount));
    return gathered.text;
}

WindowTextTraversal::Gathered WindowTextTraversal::gather(const Element &root, const std::optional<Element> &focused) const
{
    Gathered gathered;
    const QList<DictationAXTextFragment> fragments = collectTextFragments(root);
    std::optional<QRectF> focus = focused ? m_reader.frame(*focused) : std::nullopt;
    gathered.nearbyStrategy = QStringLiteral("focused_element");
    if (!focus) {
        focus = inferredFocusFrame(fragments, root);
        gathered.nearbyStrategy = focus ? QStringLiteral("inferred_anchor") : QStringLiteral("none");
    }
    const QList<DictationAXTextFragment> nearby = focus ? nearbyFragments(fragments, *focus) : QList<DictationAXTextFragment>();
    gathered.rootRole = m_reader.stringAttribute(root, Accessibility::Attribute::Role).value_or(QStringLiteral("nil"));
    gathered.assembly = assembleWindowText(nearby, fragments);
    gathered.globalCount = fragments.size();
    gathered.text = trimmedNonEmpty(gathered.assembly.text);
    return gathered;
}

std::optional<DictationAXContentRootSelection> WindowTextTraversal::selectContentRoot(const Element &window) const
{
    const std::optional<QRectF> windowFrame = m_reader.frame(window);
    QList<QPair<Element, qint64>> work{{window, 0}};
    std::optional<DictationAXRootCandidate> webArea;
    std::optional<DictationAXRootCandidate> scrollArea;
    std::optional<DictationAXRootCandidate> contentGroup;
    QStringList samples;
    for (qsizetype i = 0; i < work.size() && i < DictationContextCollector::maxAXTraversalNodes; ++i) {
        const auto [element, depth] = work.at(i);
        const QString role = m_reader.stringAttribute(element, Accessibility::Attribute::Role).value_or(QStringLiteral("nil"));
        if (samples.size() < maxRoleSamples)
            samples.append(role + u'@' + QString::number(depth));
        const DictationAXRootCandidate candidate = makeRootCandidate(element, role, depth, windowFrame);
        switch (roleWeight(role).category) {
        case Category::WebArea:
            offer(webArea, candidate);
            break;
        case Category::ScrollArea:
            offer(scrollArea, candidate);
            break;
        case Category::ContentGroup:
            offer(contentGroup, candidate);
            break;
        case Category::None:
            break;
        }
        // The last element's children would never be visited: they are not read.
        if (i + 1 < DictationContextCollector::maxAXTraversalNodes) {
            for (const Element &child : m_reader.childElements(element))
                work.append({child, depth + 1});
        }
    }
    const auto select = [&](const DictationAXRootCandidate &winner, const QString &strategy) {
        return DictationAXContentRootSelection{winner.element, strategy, winner.role, samples.join(u','), winner.score};
    };
    if (webArea)
        return select(*webArea, QStringLiteral("web_area"));
    if (scrollArea)
        return select(*scrollArea, QStringLiteral("scroll_area_candidate"));
    if (contentGroup)
        return select(*contentGroup, QStringLiteral("content_group_candidate"));
    return std::nullopt;
}

DictationAXRootCandidate WindowTextTraversal::makeRootCandidate(const Element &element, const QString &role, qint64 depth,
                                                                const std::optional<QRectF> &windowFrame) const
{
    DictationAXRootCandidate candidate{element, role, depth, m_reader.frame(element), 0, 0};
    for (const QString &text : m_reader.directTexts(element))
        candidate.directTextChars += characterCount(text);
    candidate.score = static_cast<double>(std::min<qint64>(candidate.directTextChars, 800))
        + centreProximity(candidate.frame, windowFrame) + roleWeight(role).weight + areaShare(candidate.frame, windowFrame)
        - 12.0 * static_cast<double>(depth);
    return candidate;
}

QList<DictationAXTextFragment> WindowTextTraversal::collectTextFragments(const Element &root) const
{
    QList<Element> work{root};
    QList<DictationAXTextFragment> fragments;
    qint64 total = 0;
    for (qsizetype i = 0; i < work.size() && i < DictationContextCollector::maxAXTraversalNodes; ++i) {
        const Element element = work.at(i);
        const std::optional<QRectF> frame = m_reader.frame(element);
        for (const QString &text : m_reader.directTexts(element)) {
            fragments.append({text, frame});
            total += characterCount(text);
            if (total >= DictationContextCollector::maxCollectedWindowTextLength)
                return fragments;
        }
        if (i + 1 < DictationContextCollector::maxAXTraversalNodes)
            work.append(m_reader.childElements(element));
    }
    return fragments;
}

std::optional<QRectF> WindowTextTraversal::inferredFocusFrame(const QList<DictationAXTextFragment> &fragments,
                                                              const Element &root) const
{
    const std::optional<QRectF> rootFrame = m_reader.frame(root);
    if (!rootFrame) {
        const auto framed = std::find_if(fragments.cbegin(), fragments.cend(), [](const auto &f) { return f.frame.has_value(); });
        return framed == fragments.cend() ? std::nullopt : framed->frame;
    }
    const QPointF anchor(rootFrame->left() + std::min(rootFrame->width() * 0.28, 360.0),
                         rootFrame->top() + std::min(rootFrame->height() * 0.38, 420.0));
    std::optional<QRectF> best;
    double bestScore = std::numeric_limits<double>::lowest();
    for (const DictationAXTextFragment &fragment : fragments) {
        const QString trimmed = fragment.text.trimmed();
        if (!fragment.frame || trimmed.isEmpty())
            continue;
        const double score = anchorScore(*fragment.frame, characterCount(trimmed), *rootFrame, anchor);
        if (score > bestScore) {
            bestScore = score;
            best = fragment.frame;
        }
    }
    return best;
}

QList<DictationAXTextFragment> WindowTextTraversal::nearbyFragments(const QList<DictationAXTextFragment> &fragments,
                                                                    const QRectF &around)
{
    struct Ranked
    {
        double distance;
        qint64 characters;
        DictationAXTextFragment fragment;
    };
    QList<Ranked> ranked;
    for (const DictationAXTextFragment &fragment : fragments) {
        if (fragment.frame)
            ranked.append({gapBetween(*fragment.frame, around), characterCount(fragment.text), fragment});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.distance != b.distance ? a.distance < b.distance : a.characters > b.characters;
    });
    QList<DictationAXTextFragment> nearby;
    qint64 total = 0;
    for (const Ranked &entry : ranked) {
        if (entry.characters == 0)
            continue;
        nearby.append(entry.fragment);
        total += entry.characters;
        if (total >= DictationContextCollector::prioritizedNearbyTextLength)
            break;
    }
    return nearby;
}

WindowTextTraversal::Assembly WindowTextTraversal::assembleWindowText(const QList<DictationAXTextFragment> &nearby,
                                                                      const QList<DictationAXTextFragment> &all)
{
    QSet<QString> seen;
    QStringList lines;
    qint64 total = 0;
    Assembly assembly;
    for (const DictationAXTextFragment &fragment : nearby) {
        qint64 taken = 0;
        if (takeLine(fragment.text, seen, lines, total, &taken)) {
            assembly.nearbyChars += taken;
            ++assembly.nearbyCount;
        }
        if (total >= DictationContextCollector::maxActiveWindowTextLength)
            break;
    }
    for (qsizetype i = 0; i < all.size() && total < DictationContextCollector::maxActiveWindowTextLength; ++i)
        takeLine(all.at(i).text, seen, lines, total, nullptr);
    assembly.text = lines.join(u'\n');
    return assembly;
}
