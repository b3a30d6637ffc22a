#pragma once

// The look of a WideClickableButton: how far the clickable area reaches beyond its label, in
// logical pixels, above and below and on either side.
struct WideClickableButtonStyle
{
    double verticalPadding = 0;
    double horizontalPadding = 0;
};
