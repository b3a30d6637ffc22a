#include "dashboard/GlobalToastPresentation.h"

namespace {

QColor rgb(double red, double green, double blue, double alpha = 1)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

} // namespace

GlobalToastPresentation GlobalToastPresentation::plain(const QString &message, Style style)
{
    GlobalToastPresentation presentation;
    presentation.message = message;
    presentation.style = style;
    return presentation;
}

GlobalToastPresentation GlobalToastPresentation::dictionaryError(const QString &message)
{
    GlobalToastPresentation presentation = plain(message, Style::error);
    presentation.icon = AssetIcon{QStringLiteral("dictionary_network_error")};
    presentation.overlayColor = rgb(0.906, 0.2, 0.2, 0.1);
    presentation.borderColor = rgb(0.973, 0.443, 0.443, 0.2);
    presentation.bottomPadding = 20;
    presentation.trailingPadding = 20;
    return presentation;
}

GlobalToastPresentation GlobalToastPresentation::dictionarySuccess(const QString &message)
{
    GlobalToastPresentation presentation = plain(message, Style::success);
    presentation.icon = AssetIcon{QStringLiteral("dictionary_modification_success")};
    presentation.overlayColor = rgb(0.2, 0.906, 0.447, 0.1);
    presentation.borderColor = rgb(0.255, 0.8, 0.455, 0.2);
    presentation.bottomPadding = 20;
    presentation.trailingPadding = 20;
    return presentation;
}
