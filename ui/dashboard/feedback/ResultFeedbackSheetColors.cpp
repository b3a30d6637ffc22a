#include "ui/dashboard/feedback/ResultFeedbackSheetColors.h"

namespace resultfeedbacksheetcolors {

const QColor &transcriptBackground()
{
    static const QColor colour(250, 250, 250);
    return colour;
}

const QColor &divider()
{
    static const QColor colour(245, 245, 245);
    return colour;
}

const QColor &scrollbar()
{
    static const QColor colour(235, 235, 235);
    return colour;
}

const QColor &mutedIcon()
{
    static const QColor colour(158, 158, 158);
    return colour;
}

const QColor &tooltipFill()
{
    static const QColor colour(76, 76, 76);
    return colour;
}

const QColor &fieldBorder()
{
    static const QColor colour(235, 235, 235);
    return colour;
}

const QColor &limitRed()
{
    static const QColor colour(219, 66, 66);
    return colour;
}

const QColor &buttonForeground()
{
    static const QColor colour(255, 255, 255);
    return colour;
}

const QColor &buttonDisabledFill()
{
    static const QColor colour(189, 189, 189);
    return colour;
}

} // namespace resultfeedbacksheetcolors
