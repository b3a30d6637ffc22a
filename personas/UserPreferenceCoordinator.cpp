#include "personas/UserPreferenceCoordinator.h"

#include "core/GraphemeText.h"

#include <QSet>

QString UserPreferenceCoordinator::hotwordKey(const QString &text)
{
    const QString decomposed = text.trimmed().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded().toLower();
}

QList<HotwordEntry> UserPreferenceCoordinator::normalizedHotwordEntries(const QList<HotwordEntry> &entries)
{
    QList<HotwordEntry> result;
    QSet<QString> seen;
    for (const HotwordEntry &entry : entries) {
        const QString text = entry.text.trimmed();
        if (text.isEmpty() || GraphemeText::count(text) > maxHotwordLength)
            continue;
        const QString key = hotwordKey(text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(HotwordEntry{std::nullopt, text, std::nullopt, entry.isAuto});
    }
    if (result.size() > maxHotwordCount)
        result.remove(0, result.size() - maxHotwordCount);
    return result;
}
