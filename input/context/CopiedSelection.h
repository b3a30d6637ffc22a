#pragma once

#include <QString>

#include <optional>
#include <utility>

// What the copy made for one dictation found selected in its target, shared by that dictation's
// reads of the selection: a dictation copies at most once, and its later reads take this answer.
class CopiedSelection
{
public:
    // The answer of the copy made in the application's process: the selected text, or absent
    // within when the copy showed none; absent when no copy was made there.
    std::optional<std::optional<QString>> answerFor(qint32 application) const
    {
        if (m_application != application)
            return std::nullopt;
        return m_text;
    }
    void record(qint32 application, std::optional<QString> text)
    {
        m_application = application;
        m_text = std::move(text);
    }

private:
    std::optional<qint32> m_application;
    std::optional<QString> m_text;
};
