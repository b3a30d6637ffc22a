#pragma once

#include "input/context/AccessibilityReader.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class RodaLogger;

// One non-empty text read from an element, untrimmed, with the frame of that element.
struct DictationAXTextFragment
{
    QString text;
    std::optional<QRectF> frame;
};

// An element visited while looking for a window's content root, with its score.
struct DictationAXRootCandidate
{
    Accessibility::Element element;
    // "nil" when the element has none.
    QString role;
    // Breadth-first distance from the window, which is 0.
    qint64 depth = 0;
    std::optional<QRectF> frame;
    qint64 directTextChars = 0;
    double score = 0;
};

// The content root chosen in a window.
struct DictationAXContentRootSelection
{
    Accessibility::Element root;
    // "web_area", "scroll_area_candidate" or "content_group_candidate".
    QString strategy;
    QString rootRole;
    // Up to 24 visited elements as "<role>@<depth>", joined with ",".
    QString roleSample;
    double score = 0;
};

// The visible text of an application's focused window: finds the window's content root (a web
// area, else a scroll area, else a group-like container), collects the texts below it
// breadth-first within a node and a size budget, puts first the texts nearest to the focus and
// fills up with the rest, without duplicates, up to a character budget. Every walk is bounded, so
// it can run while a dictation starts. Main thread; keeps nothing between calls.
class WindowTextTraversal
{
public:
    struct Assembly
    {
        QString text;
        qint64 nearbyChars = 0;
        qint64 nearbyCount = 0;
    };

    WindowTextTraversal(const AccessibilityReader &reader, const RodaLogger &logger);

    // Absent when the window shows no text. Callers check trust and privacy first.
    std::optional<QString> activeWindowText(const RunningApplication &application) const;

    std::optional<DictationAXContentRootSelection> selectContentRoot(const Accessibility::Element &window) const;
    DictationAXRootCandidate makeRootCandidate(const Accessibility::Element &element, const QString &role, qint64 depth,
                                               const std::optional<QRectF> &windowFrame) const;
    QList<DictationAXTextFragment> collectTextFragments(const Accessibility::Element &root) const;
    std::optional<QRectF> inferredFocusFrame(const QList<DictationAXTextFragment> &fragments,
                                             const Accessibility::Element &root) const;
    static QList<DictationAXTextFragment> nearbyFragments(const QList<DictationAXTextFragment> &fragments, const QRectF &around);
    static Assembly assembleWindowText(const QList<DictationAXTextFragment> &nearby, const QList<DictationAXTextFragment> &all);

private:
    struct Gathered;

    Gathered gather(const Accessibility::Element &root, const std::optional<Accessibility::Element> &focused) const;

    const AccessibilityReader &m_reader;
    const RodaLogger &m_logger;
};
