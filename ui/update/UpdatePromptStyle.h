#pragma once

#include <QColor>
#include <QSize>

// The colours and sizes of the update prompt card.
namespace updateprompt {

inline const QColor primaryText{31, 31, 31};
inline const QColor descriptionText{122, 122, 122};
inline const QColor accent{251, 123, 72};
inline const QColor downloadButtonFill{41, 41, 41};
inline const QColor closeSymbol{131, 131, 131};
inline const QColor neutralBorder{235, 235, 235};
inline const QColor progressTrack{245, 245, 245};
inline const QColor failureSymbol{248, 113, 113};
inline const QColor retryLink{252, 93, 30};
inline const QColor failureBorder{248, 113, 113, 51};
inline const QColor failureTint{231, 51, 51, 26};
inline const QColor successBadge{65, 204, 116};
inline const QColor successBorder{65, 204, 116, 51};
inline const QColor successTint{51, 231, 114, 26};

inline constexpr QSize offerSize{340, 132};
inline constexpr QSize downloadSize{334, 84};
inline constexpr QSize noticeSize{320, 56}; // the failure and success looks
inline constexpr qreal largeCornerRadius = 16;
inline constexpr qreal smallCornerRadius = 10;
inline constexpr qreal titleLetterSpacing = 0.56;
inline constexpr int progressAnimationMs = 200;

} // namespace updateprompt
