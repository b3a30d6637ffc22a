#pragma once

#include <QWidget>

// What the dictionary page shows in place of its words: an illustration with a title and a line
// when there are none, or a line when a search finds none.
class DictionaryEmptyStateView final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind {
        noWords,   // nothing saved
        noMatches, // the search found nothing
    };

    static constexpr QSize defaultIllustrationSize{264, 66};
    static constexpr int defaultIllustrationTopSpacing = 90;
    static constexpr int defaultTitleTopSpacing = 15;
    static constexpr int defaultSubtitleTopSpacing = 4;
    static constexpr int searchEmptyTopSpacing = 140;
    static constexpr int defaultEmptyMinHeight = 300;
    static constexpr int searchEmptyMinHeight = 180;

    explicit DictionaryEmptyStateView(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
