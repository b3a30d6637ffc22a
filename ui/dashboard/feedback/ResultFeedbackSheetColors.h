#pragma once

#include <QColor>

// Colours of the result-feedback sheet that the dashboard palette does not have; each made once.
namespace resultfeedbacksheetcolors {

const QColor &transcriptBackground();
const QColor &divider();
const QColor &scrollbar();
const QColor &mutedIcon();
const QColor &tooltipFill();
const QColor &fieldBorder();
const QColor &limitRed();
const QColor &buttonForeground();
const QColor &buttonDisabledFill();

} // namespace resultfeedbacksheetcolors
